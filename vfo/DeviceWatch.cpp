#include "vfo/DeviceWatch.h"

#include <QFileInfo>
#include <QFileSystemWatcher>

DeviceWatch::DeviceWatch(QObject* parent) : QObject(parent) {}

bool DeviceWatch::Start(const QString& device) {
    Stop();
    if (!m_watcher) {
        // Kept from now on, however often the watch starts and stops, so that
        // no notification can reach a watcher that is gone.
        m_watcher = new QFileSystemWatcher(this);
        connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &DeviceWatch::OnFolderChanged);
    }
    m_device = device;
    m_watching = true;
    return FollowFolders();
}

void DeviceWatch::Stop() {
    m_watching = false;
    if (!m_folder.isEmpty()) m_watcher->removePath(m_folder);
    m_folder.clear();
}

bool DeviceWatch::FollowFolders() {
    // Each pass goes down a folder that appeared while the watch moved, or
    // back up from one that went before the watch was on it; twice the
    // path's depth bounds them. Whatever folder is watched at the end, a
    // change there brings the watch on.
    const int passes = 2 * (static_cast<int>(m_device.count(QLatin1Char('/'))) + 1);
    for (int pass = 0; pass < passes; ++pass) {
        QString folder = QFileInfo(m_device).absolutePath();
        while (!QFileInfo(folder).isDir())
            folder = QFileInfo(folder).path();  // "/" is a folder, so this ends
        if (folder == m_folder) return true;
        if (!m_folder.isEmpty()) m_watcher->removePath(m_folder);
        m_folder.clear();
        if (m_watcher->addPath(folder)) {
            m_folder = folder;
        } else if (QFileInfo(folder).isDir()) {
            break;  // there, and cannot be watched
        }
    }
    if (!m_folder.isEmpty()) return true;
    Stop();
    return false;
}

void DeviceWatch::OnFolderChanged(const QString& folder) {
    if (!m_watching || folder != m_folder) return;
    if (!FollowFolders()) {
        emit gaveUp();
        return;
    }
    if (QFileInfo::exists(m_device)) emit appeared();
}
