#pragma once
// The web page: one page served over HTTP and a WebSocket per open page, in
// front of the station (WebStation), so that a phone or another computer's
// browser tunes as the window does. Written for the hostile peer: another
// site open in the user's browser, DNS rebinding, a flood, a page that never
// reads. Everything the page needs is in the program; nothing comes from the
// internet.

#include "web/WebDefaults.h"
#include "web/WebStation.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QHttpServerResponder>
#include <QObject>
#include <QString>

#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

class QHttpServerRequest;
class QTcpServer;
class QTcpSocket;
class QWebSocket;

// Where to listen, and the key beyond loopback; the caller reads them from
// wherever it keeps its settings (ListenAddress judges the address).
struct WebConfig {
    QHostAddress address{QString::fromLatin1(kWebDefaultAddress)};
    quint16 port = kWebDefaultPort;  // 0 picks a free one
    QString key;                     // web::NewKey's form; needed on any address but loopback
};

// What the window shows of the server.
struct WebStatus {
    bool listening = false;
    int pages = 0;  // open pages (WebSockets)
    QHostAddress address;
    quint16 port = 0;  // the port listened on, once listening
    QString error;     // why the last start could not listen; empty otherwise
};

// The status line's words for it: listening where and for how many pages, or
// why not; "off" when not asked to listen. Never the key.
QString WebStatusText(const WebStatus& status, const WebConfig& config);

class WebServer : public QObject {
    Q_OBJECT

public:
    static constexpr int kMaxPages = 16;
    // Connections not (yet) a page: a page's load, a browser's spare
    // connection, a prober. The oldest makes room, as the idlest page does.
    static constexpr int kMaxOtherConnections = 16;
    // A request for the page or an upgrade is a few hundred bytes. A
    // connection that has sent more than this before it became a page (a
    // request without end, or very many on one connection) is cut off; a
    // browser opens another.
    static constexpr qint64 kMaxBytesBeforePage = qint64{64} * 1024;
    // A command is a few dozen bytes; a longer message or frame closes the page.
    static constexpr quint64 kMaxMessageBytes = 1024;
    // More than this left unsent to a page (it stopped reading) drops it.
    static constexpr qint64 kMaxPendingOutput = qint64{64} * 1024;
    // Commands a page may send at once, and refilled each second: a wheel
    // spun hard or a drag sends one a frame at most. More closes the page.
    static constexpr int kCommandBurst = 60;
    static constexpr int kCommandsPerSecond = 60;

    explicit WebServer(WebStation& station, QObject* parent = nullptr);
    ~WebServer() override;
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    // Listens as configured, closing what was open before; false with
    // Status().error set when it cannot (also when a key is needed and the
    // configuration has none).
    bool Start(const WebConfig& config);
    // Stops listening and closes every page.
    void Stop();

    const WebStatus& Status() const { return m_status; }
    // The address to open, with the key where one is needed: for the window's
    // "copy link" and QR code, and what --headless prints. Empty when not
    // listening.
    QString PageUrl() const;

    // Milliseconds, steadily rising: what the command tokens come back by.
    // A monotonic clock unless set (tests hold it still or step it).
    using Clock = std::function<qint64()>;
    void SetClock(Clock clock) { m_now = std::move(clock); }

    // The station changed: every open page gets the new view (once; an
    // unchanged view sends nothing). Connect the station's change signal here.
    void StationChanged();

signals:
    void StatusChanged();

private:
    class HttpFront;
    class Listener;
    struct Page {
        std::uint64_t heardAt = 0;  // m_clock when it opened or last sent a command
        double tokens = kCommandBurst;
        qint64 refilledAt = 0;  // ms of m_now
        bool serving = false;   // a command of it runs: its socket goes when that is done
        bool dropped = false;
    };
    friend class HttpFront;
    friend class Listener;

    struct Refusal {
        QHttpServerResponder::StatusCode status;
        QByteArray text;
    };
    // Why a request (for the page, or a WebSocket's upgrade) is refused;
    // nothing when it may have what it asks.
    std::optional<Refusal> Judge(const QHttpServerRequest& request) const;
    void OnNewConnection(QTcpSocket* socket);
    void OnNewWebSockets();
    bool Admissible(const QWebSocket& socket) const;
    void OnMessage(QWebSocket* socket, const QString& text);
    bool Spend(Page& page);
    void Send(QWebSocket* socket, const QString& text);
    void Forget(QWebSocket* socket);
    void Dismiss(QWebSocket* socket, const QString& why);
    void Drop(QWebSocket* socket);
    void DropIdlest();
    void CloseAll();
    void ShowPages();
    void SetStatus(const WebStatus& status);

    WebStation& m_station;
    WebConfig m_config;
    bool m_keyRequired = false;
    std::unique_ptr<HttpFront> m_front;
    Listener* m_listener = nullptr;  // m_front's child
    std::map<QWebSocket*, std::shared_ptr<Page>> m_pages;
    std::uint64_t m_clock = 0;
    WebView m_shown;  // what the pages were last sent
    QElapsedTimer m_uptime;
    Clock m_now;
    WebStatus m_status;
};
