#pragma once
// The web page's settings, group "Web" of the program's one store:
//   Enabled  the window's switch, 1 or 0 (off unless stored on)
//   Address  where to listen (127.0.0.1 unless stored), by rig control's rules
//   Port     1 to 65535 (8742 unless stored)
//   Key      the page's key, 32 hex digits (web::NewKey), made at first start
// An address or port in the file that cannot be one counts as missing, so a
// typo never opens the page to more than loopback. The key is made once and
// kept: the links and QR codes the user gave out stay good from run to run.
//
// The store comes through two doors, as the port map's does (vfo/PortMap.h),
// so that whoever serves the page reads its settings as the rest of the
// program does, in the program or in a module of its own.

#include "app/CommandLine.h"
#include "web/WebServer.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

constexpr char kWebSection[] = "Web";

struct WebSettingsStore {
    // The value the store holds under key ("Web/Port") now; an invalid
    // QVariant when it holds none.
    std::function<QVariant(const QString& key)> value;
    // Stores values ("Group/Name" keys) over what the store holds; returns
    // why they could not be stored, or an empty string.
    std::function<QString(const QVariantMap& values)> store;
};

struct WebSettings {
    bool storedEnabled = false;  // the window's switch as stored
    bool enabled = false;        // to serve in this run: stored on, or --web
    WebConfig config;            // as stored, with the command line's address and port over it
    // Why the key made for this run could not be stored (the next start then
    // makes another); empty when it was stored or needed no storing.
    QString keyNotStored;
};

// The settings for this run. A key missing from the store or not in
// web::NewKey's form is replaced by a new one, stored at once. What the
// command line sets holds for this run only and is never stored.
WebSettings ReadWebSettings(const WebSettingsStore& store, const RunOptions& options);

// Stores the window's switch; returns why it could not be stored, or an
// empty string.
QString StoreWebEnabled(const WebSettingsStore& store, bool on);
