#pragma once
// Support shared by every test executable.

#include "vfo/VfoLink.h"

#include <QByteArray>
#include <QPoint>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>

class QWidget;

// Gives the test a private, empty per-user settings store and data folder
// ($XDG_DATA_HOME, where the images read are kept) for its lifetime, so no
// test reads or writes the user's real settings or files, or another test's.
// On Windows, where the store is the registry, HKEY_CURRENT_USER stands for a
// key of the sandbox's own meanwhile, for everything in the process.
class SettingsSandbox {
public:
    SettingsSandbox();
    ~SettingsSandbox();
    SettingsSandbox(const SettingsSandbox&) = delete;
    SettingsSandbox& operator=(const SettingsSandbox&) = delete;

    // The folder that holds the store, and the file of the program's own settings
    // (<folder>/ZORVAN_DDS/vfocontrol.conf on Linux).
    QString folder() const { return m_dir.path(); }
    QString programSettingsFile() const;
    QString dataFolder() const { return m_dir.path() + QStringLiteral("/data"); }

private:
    QByteArray m_oldConfigHome;
    QByteArray m_oldDataHome;
    QTemporaryDir m_dir;
    QString m_registryKey;  // Windows: the key under the real HKEY_CURRENT_USER
};

// Windows only: the DWORD value name of key (under HKEY_CURRENT_USER, the
// sandbox's while there is one), read past Qt; nothing when there is no such
// value or it is no DWORD.
std::optional<quint32> RegistryDword(const QString& key, const QString& name);

// Collects what a serial link reports, as a user would be shown it.
class LinkMessageRecorder {
public:
    explicit LinkMessageRecorder(VfoLink& link);

    QStringList texts;
    QStringList details;
};

// Starts a memory read on link and runs the event loop until it ends; a read
// that has not ended after timeoutMs fails the test.
ReadResult AwaitRead(VfoLink& link, int timeoutMs = 10000);

// A turn of a mouse wheel over target at (target's coordinates): delta in
// 120ths of a notch, positive away from the user.
void SendWheel(QWidget& target, QPoint at, int delta);

// Runs the Qt event loop until pred() holds or timeoutMs passes; returns pred().
// Waits on events, never on a fixed sleep: the bound is generous for slow CI.
bool WaitUntil(const std::function<bool()>& pred, int timeoutMs = 10000);

// For a case about permissions, which do not hold for root. As root, runs the
// current test again in a child process as the user "nobody", expects it to
// pass there, and returns true: the caller returns at once. Otherwise returns
// false and the caller runs the case itself.
//
//   if (RerunUnprivileged()) return;
//
// This, MakeInPlaceOfAFile and NodeOf are POSIX only, as are the tests that
// use them: a Windows build leaves both out.
bool RerunUnprivileged();

// What a named path can be instead of a regular file, made at path (its
// folder exists; a failure to make it fails the test). The link to a device
// links, for root, to a zero device node of its own beside it (path +
// "-device"), so that a write gone wrong could not replace /dev/zero.
enum class NotAFile { kFifo, kFolder, kSocket, kLinkToDevice };
inline constexpr NotAFile kEveryNotAFile[] = {NotAFile::kFifo, NotAFile::kFolder, NotAFile::kSocket,
                                              NotAFile::kLinkToDevice};
void MakeInPlaceOfAFile(NotAFile kind, const QString& path);
// Its name as a test's ("Fifo"), and the word by which a refusal names it.
const char* NameOf(NotAFile kind);
const char* WordInReason(NotAFile kind);
void PrintTo(NotAFile kind, std::ostream* os);

// Everything in folder but "." and "..", hidden entries included.
QStringList EntriesOf(const QString& folder);

// The node at path itself (a link is not followed): type, mode, inode and
// device, as text, so that a node replaced or changed compares unequal.
QString NodeOf(const QString& path);

// The whole file at path, or nothing when it cannot be read.
QByteArray FileContents(const QString& path);
// Replaces the file at path with bytes; false when not all of them are written.
bool WriteFile(const QString& path, const QByteArray& bytes);

// Folder in the build tree for files a test leaves for people to look at
// (screenshots).
QString TestOutputFolder();

// An environment for a child process with nothing in it but the sanitizer
// settings of the sanitizer build: no display, no home, no locale.
QProcessEnvironment BareEnvironment();

// The resident size of this process (program and simulator), in KiB, as
// Linux tells it.
long ResidentKiB();
// AddressSanitizer holds freed memory back for a while, so under it the
// resident size says nothing about what the program keeps: a check on it is
// left out there.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kResidentSizeMeaningful = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kResidentSizeMeaningful = false;
#else
inline constexpr bool kResidentSizeMeaningful = true;
#endif
#else
inline constexpr bool kResidentSizeMeaningful = true;
#endif
