// The test support that differs on POSIX systems: the settings sandbox in a
// folder of its own, and files that are not regular files, unprivileged
// reruns and node identities, which only POSIX has.

#include "tests/support/TestSupport.h"

#include "framework/UserSettings.h"
#include "vfo/PortMap.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

void RestoreEnvironment(const char* name, const QByteArray& old) {
    if (old.isNull()) {
        qunsetenv(name);
    } else {
        qputenv(name, old);
    }
}

}  // namespace

SettingsSandbox::SettingsSandbox()
    : m_oldConfigHome(qgetenv("XDG_CONFIG_HOME")), m_oldDataHome(qgetenv("XDG_DATA_HOME")) {
    EXPECT_TRUE(m_dir.isValid());
    // The program finds its settings file in the config home; a QSettings()
    // of a test finds the same file through the paths.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataFolder()));
    // The ports' devices in the sandbox's store, as the program keeps them in its own.
    SetPortSettings({UserSetting, StoreUserSettings});
}

SettingsSandbox::~SettingsSandbox() {
    SetPortSettings({});
    RestoreEnvironment("XDG_CONFIG_HOME", m_oldConfigHome);
    RestoreEnvironment("XDG_DATA_HOME", m_oldDataHome);
}

QString SettingsSandbox::programSettingsFile() const {
    return m_dir.path() + QStringLiteral("/ZORVAN_DDS/vfocontrol.conf");
}

bool RerunUnprivileged() {
    if (geteuid() != 0) return false;
    const passwd* nobody = getpwnam("nobody");
    if (!nobody) {
        ADD_FAILURE() << "there is no user \"nobody\" to run this case as";
        return true;
    }
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    std::vector<char> self(PATH_MAX + 1, '\0');
    if (readlink("/proc/self/exe", self.data(), PATH_MAX) <= 0) {
        ADD_FAILURE() << "cannot find this test program: " << std::strerror(errno);
        return true;
    }
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + '.' + test->name();
    std::vector<char*> argv{self.data(), filter.data(), nullptr};
    // Root's runtime folder is not the child's to use.
    std::vector<char*> env;
    for (char** var = environ; *var; ++var)
        if (std::strncmp(*var, "XDG_RUNTIME_DIR=", 16) != 0) env.push_back(*var);
    env.push_back(nullptr);

    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        if (setgroups(0, nullptr) == 0 && setgid(gid) == 0 && setuid(uid) == 0)
            execve(argv[0], argv.data(), env.data());
        _exit(127);
    }
    if (child < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        return true;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the case failed as \"nobody\" (wait status " << status << "); its output is above";
    return true;
}

void MakeInPlaceOfAFile(NotAFile kind, const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    switch (kind) {
        case NotAFile::kFifo:
            EXPECT_EQ(mkfifo(name.constData(), 0600), 0) << std::strerror(errno);
            break;
        case NotAFile::kFolder:
            EXPECT_TRUE(QDir().mkpath(path));
            break;
        case NotAFile::kSocket: {
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            ASSERT_LT(static_cast<std::size_t>(name.size()), sizeof address.sun_path);
            std::copy(name.cbegin(), name.cend(), address.sun_path);
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0)
                << std::strerror(errno);
            close(fd);  // the socket's node stays
            break;
        }
        case NotAFile::kLinkToDevice: {
            QByteArray device = "/dev/zero";
            if (geteuid() == 0) {
                struct stat zero {};
                ASSERT_EQ(stat(device.constData(), &zero), 0);
                device = name + "-device";
                ASSERT_EQ(mknod(device.constData(), S_IFCHR | 0600, zero.st_rdev), 0) << std::strerror(errno);
            }
            EXPECT_EQ(symlink(device.constData(), name.constData()), 0) << std::strerror(errno);
            break;
        }
    }
}

QString NodeOf(const QString& path) {
    struct stat info {};
    if (lstat(QFile::encodeName(path).constData(), &info) != 0) return QStringLiteral("nothing");
    return QStringLiteral("mode %1 inode %2 device %3")
        .arg(info.st_mode, 0, 8)
        .arg(info.st_ino)
        .arg(info.st_rdev);
}

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    ADD_FAILURE() << "no VmRSS in /proc/self/status";
    return 0;
}
