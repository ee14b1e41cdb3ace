// The server's side of app/WebModule.h: the table the module exports, or
// that a build without the module links in.

#include "app/WebModule.h"
#include "app/WebSettings.h"
#include "web/WebServer.h"

namespace {

class Service : public WebService {
public:
    Service(WebHost& host, const RunOptions& options)
        : m_host(host), m_server(host.PageStation()), m_settings(ReadWebSettings(Store(host), options)) {
        if (!m_settings.keyNotStored.isEmpty())
            m_host.Report(QStringLiteral("web page: the key made for it could not be stored (%1); the next "
                                         "start makes another")
                              .arg(m_settings.keyNotStored));
        QObject::connect(&m_server, &WebServer::StatusChanged, &m_server, [this] { Show(); });
    }

    bool SetEnabled(bool on) override {
        m_on = on;
        bool ok = true;
        if (on) {
            ok = m_server.Start(m_settings.config);
        } else {
            m_server.Stop();
        }
        Show();
        return ok;
    }
    bool IsEnabled() const override { return m_on; }
    QString PageUrl() const override { return m_server.PageUrl(); }
    void StationChanged() override { m_server.StationChanged(); }

private:
    static WebSettingsStore Store(WebHost& host) {
        return {[&host](const QString& key) { return host.SettingValue(key); },
                [&host](const QVariantMap& values) { return host.StoreSettings(values); }};
    }

    void Show() {
        m_host.ShowState(m_server.Status().listening, WebStatusText(m_server.Status(), m_settings.config));
    }

    WebHost& m_host;
    WebServer m_server;
    WebSettings m_settings;
    bool m_on = false;
};

WebService* Create(WebHost& host, const RunOptions& options) {
    return new Service(host, options);
}

}  // namespace

const WebEntry& WebTable() {
    static const WebEntry table = {&Create};
    return table;
}
