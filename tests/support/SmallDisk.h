#pragma once
// A disk that is full: a tmpfs of a few pages of its own, mounted on a
// folder for the object's lifetime and then filled but for a few pages.
// Only where the test may mount (root, or a CI given the right); elsewhere
// mounted() is false and why() says why, and the case stands in for it with
// a file-size limit (FileSizeLimit.h) at the same step.
//
//   SmallDisk disk(folder, 16);
//   if (disk.mounted()) ASSERT_TRUE(disk.LeaveFree(0));   // a write now fails with ENOSPC

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

inline const long kPage = sysconf(_SC_PAGESIZE);

class SmallDisk {
public:
    SmallDisk(const QString& folder, long pages) : m_folder(QFile::encodeName(folder)) {
        const std::string options = "size=" + std::to_string(pages * kPage) + ",mode=0700";
        m_mounted =
            ::mount("tmpfs", m_folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
        if (!m_mounted) m_why = std::strerror(errno);
    }
    ~SmallDisk() {
        if (m_mounted) ::umount2(m_folder.constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    const std::string& why() const { return m_why; }

    // Takes every free page but free ones with a file of its own, in a
    // folder at the top of the disk (beside whatever the test lists there).
    bool LeaveFree(long free) const {
        if (::mkdir(Filler().constData(), 0700) != 0 && errno != EEXIST) return false;
        const int fd = ::open((Filler() + "/pages").constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        const std::vector<char> page(static_cast<std::size_t>(kPage), 'x');
        off_t size = 0;
        // Bounded by the disk's size; a full page goes in whole or fails.
        for (int n = 0; n < 1 << 16 && ::write(fd, page.data(), page.size()) == kPage; ++n)
            size += kPage;
        const bool full = errno == ENOSPC && size >= free * kPage;
        const bool left = full && ::ftruncate(fd, size - free * kPage) == 0;
        ::close(fd);
        return left;
    }
    // Gives the pages back.
    bool Free() const { return ::unlink((Filler() + "/pages").constData()) == 0; }

private:
    QByteArray Filler() const { return m_folder + "/.filler"; }

    QByteArray m_folder;
    bool m_mounted = false;
    std::string m_why;
};

// For a case that cannot mount: says so in the test's output and its record.
inline void NoteFullDiskStandIn(const SmallDisk& disk) {
    std::printf("[ note ] no tmpfs can be mounted here (%s): a file-size limit stands for the full disk\n",
                disk.why().c_str());
    ::testing::Test::RecordProperty("full_disk", "emulated by a file-size limit: " + disk.why());
}
