#pragma once
// The per-user settings store of the application (QCoreApplication's
// organization and application names): the registry key
// HKEY_CURRENT_USER\Software\<organization>\<application> on Windows, the INI
// file <config home>/<organization>/<application>.conf elsewhere — that one
// file only, no organization-wide or system-wide files besides it.
//
// Everything in the process that reads or writes settings opens them here.
// A settings file that is there but is not a regular file (a FIFO would block
// the first read, a link to a device would be replaced by the first write) is
// refused for the rest of the run: the run gets an empty store of its own,
// which starts with the defaults and is forgotten at exit, and the path is
// left alone.

#include <QString>

#include <memory>

class QSettings;

// The store (never null): the settings file, or the run's own stand-in for a
// refused one.
std::unique_ptr<QSettings> OpenUserSettings();

// The settings file (empty on Windows, where the store is the registry).
QString UserSettingsFile();

// Why the settings file is refused, or empty while it is not.
QString UserSettingsRefusal();

// Why store could not be written, as far as can be found out afterwards
// (QSettings tells only that it failed).
QString UserSettingsWriteFailure(const QSettings& store);
