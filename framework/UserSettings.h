#pragma once
// The per-user settings store of the application (QCoreApplication's
// organization and application names): the registry key
// HKEY_CURRENT_USER\Software\<organization>\<application> on Windows, the INI
// file <config home>/<organization>/<application>.conf elsewhere — that one
// file only, no organization-wide or system-wide files besides it.
//
// Everything in the process that reads settings opens them here, and
// everything that writes them stores through StoreUserSettings. A settings
// file that is there but is not a regular file (a FIFO would block the first
// read, a link to a device would be replaced by the first write) is refused
// for the rest of the run: the run gets an empty store of its own, which
// starts with the defaults and is forgotten at exit, and the path is left
// alone.
//
// One file per platform behind this header: UserSettingsUnix.cpp (the INI
// file), UserSettingsWindows.cpp (the registry).

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

class QSettings;

// The store to read (never null): the settings file, or the run's own
// stand-in for a refused one. Values set on it are not stored: a QSettings
// that writes the file does not notice when the disk is full.
std::unique_ptr<QSettings> OpenUserSettings();

// The value the store holds under key ("Group/Name") now; an invalid
// QVariant when it holds none.
QVariant UserSetting(const QString& key);

// Stores values ("Group/Name" keys) over what the store holds now, leaving
// every other value as it is there (another instance may have stored its
// own since this one read them). Returns why they could not be stored, or
// an empty string. A file that cannot be written whole is never replaced.
QString StoreUserSettings(const QVariantMap& values);

// The settings file (empty on Windows, where the store is the registry).
QString UserSettingsFile();

// Where the store is, for the user: the file, or the registry key.
QString UserSettingsPlace();

// Why the settings file is refused, or empty while it is not.
QString UserSettingsRefusal();
