#pragma once
// Waits for a device to appear at a path, woken by the file system's change
// notification. A USB adapter's node and its /dev/serial/by-id link come and
// go with the adapter, and so can the folders that hold them (by-id itself
// goes with the last USB serial device): the watch is on the nearest folder of
// the path that exists, and follows the folders down as they appear and up as
// they go.
//
// A device may come and go within milliseconds, and whoever is told may start
// or stop the watch from inside the signal: the watch is one object for its
// owner's whole life, and a notification that arrives for a folder it no
// longer watches, or after Stop(), is dropped.

#include <QObject>
#include <QString>

class QFileSystemWatcher;

class DeviceWatch : public QObject {
    Q_OBJECT

public:
    explicit DeviceWatch(QObject* parent = nullptr);

    // Waits for device, an absolute path, from now on (whatever was waited for
    // before). False, and no watch, when no folder of the path can be watched.
    // Only a change tells: a device already there when the watch starts may
    // be the one just lost, on its way out.
    bool Start(const QString& device);
    // Waits for nothing; no appeared() follows.
    void Stop();

    bool IsWatching() const { return m_watching; }
    const QString& Device() const { return m_device; }
    // The folder watched now; empty when none.
    const QString& Folder() const { return m_folder; }

signals:
    // Something is at the path now. Tried once a change: a device that is there
    // but cannot be used is not told again until something changes.
    void appeared();
    // The watch ended by itself: the folder it moved to cannot be watched.
    void gaveUp();

private:
    bool FollowFolders();
    void OnFolderChanged(const QString& folder);

    QFileSystemWatcher* m_watcher = nullptr;  // a child, made at the first Start
    QString m_device;
    QString m_folder;
    bool m_watching = false;
};
