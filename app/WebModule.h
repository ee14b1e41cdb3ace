#pragma once
// The web page as the program reaches it: through this table and the host
// below, so that a run with the page off maps nothing of Qt HTTP Server or
// Qt WebSockets (and of Qt Network only what rig control brings). On Linux
// the server is a module of its own, loaded the first time the page is to be
// served: by the settings, the command line or the window's switch. Builds
// without the module (Windows) link the same code into the program and find
// it here alike.

#include <QString>
#include <QVariant>
#include <QVariantMap>

class WebStation;
struct RunOptions;

// What the status line says while the page is not served, loaded or not.
constexpr char kWebOffText[] = "off";

// What the page's server gets of the program: the station, the settings and a
// place to show its state. Only virtual functions: the module binds no symbol
// of the program, which exports none.
class WebHost {
public:
    WebHost() = default;
    virtual ~WebHost() = default;
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    virtual WebStation& PageStation() = 0;
    // The program's one store: the value under "Group/Name" (invalid when
    // none), and values stored over it (why they could not be, or empty).
    virtual QVariant SettingValue(const QString& key) = 0;
    virtual QString StoreSettings(const QVariantMap& values) = 0;
    // The server's state changed: serving or not, and the status line's text.
    virtual void ShowState(bool on, const QString& text) = 0;
    // Something the user should hear of that is no state (a key not stored).
    virtual void Report(const QString& text) = 0;
};

// The page's server for the station.
class WebService {
public:
    WebService() = default;
    virtual ~WebService() = default;
    WebService(const WebService&) = delete;
    WebService& operator=(const WebService&) = delete;

    // False when it was to listen and could not (the host was shown why).
    virtual bool SetEnabled(bool on) = 0;
    virtual bool IsEnabled() const = 0;
    // The address to open, with the key where one is needed; empty while it
    // does not listen.
    virtual QString PageUrl() const = 0;
    // The station may show something new: every open page gets it.
    virtual void StationChanged() = 0;
};

struct WebEntry {
    // The server for host, not listening, configured by the settings and the
    // command line; the caller owns it, and host outlives it.
    WebService* (*create)(WebHost& host, const RunOptions& options);
};

// The table itself, on the server's side (app/WebEntry.cpp).
const WebEntry& WebTable();

// The table, loading the module the first time; nullptr when it cannot be
// had, with the reason in *error.
const WebEntry* WebEntryPoint(QString* error);
