#include "web/WebServer.h"

#include "web/WebAccess.h"
#include "web/WebProtocol.h"

#include <QAbstractHttpServer>
#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>

#include <algorithm>
#include <deque>
#include <optional>
#include <vector>

// The page lives in a static library's resource: nothing would pull it in.
static void LoadPageResource() {
    Q_INIT_RESOURCE(web);
}

using HttpStatus = QHttpServerResponder::StatusCode;

namespace {

// How long a dismissed page may take over its closing handshake.
constexpr int kClosingGraceMs = 2000;

QByteArray PageText() {
    QFile file(QStringLiteral(":/web/page.html"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

bool IsUpgrade(const QHttpServerRequest& request) {
    return request.value("Upgrade").compare("websocket", Qt::CaseInsensitive) == 0;
}

QByteArray KeyOf(const QUrl& url) {
    return QUrlQuery(url).queryItemValue(QStringLiteral("key"), QUrl::FullyDecoded).toLatin1();
}

}  // namespace

QString WebStatusText(const WebStatus& status, const WebConfig& config) {
    const QString where = QStringLiteral("%1:%2")
                              .arg(web::UrlHost(config.address))
                              .arg(status.listening ? status.port : config.port);
    if (!status.error.isEmpty()) return QStringLiteral("cannot listen on %1: %2").arg(where, status.error);
    if (!status.listening) return QStringLiteral("off");
    return QStringLiteral("listening on %1, %2 %3")
        .arg(where)
        .arg(status.pages)
        .arg(status.pages == 1 ? QStringLiteral("page") : QStringLiteral("pages"));
}

// The HTTP side: every request's one answer, the page or why not.
class WebServer::HttpFront : public QAbstractHttpServer {
public:
    explicit HttpFront(WebServer& owner) : m_owner(owner) {}

protected:
    // Qt HTTP Server 6.4 asks this first for every request, a WebSocket's
    // upgrade request too, headers and all. An upgrade goes ahead only when
    // it returns true; on false Qt calls missingHandler and then closes the
    // connection: the one place to refuse it (401, 403) before a handshake
    // is answered. Nothing may be written here for an upgrade that goes ahead.
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
        const std::optional<Refusal> refusal = m_owner.Judge(request);
        if (IsUpgrade(request)) return !refusal;
        if (refusal)
            Reply(request, socket, refusal->status, refusal->text);
        else
            ReplyPage(request, socket);
        return true;
    }
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override {
        const Refusal refusal = m_owner.Judge(request).value_or(Refusal{HttpStatus::Forbidden, "Refused.\n"});
        Reply(request, socket, refusal.status, refusal.text);
    }

public:
    static void Reply(const QHttpServerRequest& request, QTcpSocket* socket, HttpStatus status,
                      const QByteArray& text) {
        makeResponder(request, socket)
            .write(text,
                   {{"Content-Type", "text/plain; charset=utf-8"},
                    {"Cache-Control", "no-store"},
                    {"X-Content-Type-Options", "nosniff"}},
                   status);
    }
    static void ReplyPage(const QHttpServerRequest& request, QTcpSocket* socket) {
        // The page's own script and style run, nothing else; it loads nothing
        // and talks only to where it came from. The nonce is new each time.
        const QByteArray nonce = web::NewKey().toLatin1();
        const QByteArray policy = "default-src 'none'; script-src 'nonce-" + nonce + "'; style-src 'nonce-" +
                                  nonce +
                                  "'; connect-src 'self'; img-src 'self' data:; base-uri 'none'; "
                                  "form-action 'none'; frame-ancestors 'none'";
        QByteArray page = PageText();
        page.replace("@NONCE@", nonce);
        makeResponder(request, socket)
            .write(page, {{"Content-Type", "text/html; charset=utf-8"},
                          {"Content-Security-Policy", policy},
                          {"Cache-Control", "no-store"},
                          {"Referrer-Policy", "no-referrer"},
                          {"X-Frame-Options", "DENY"},
                          {"X-Content-Type-Options", "nosniff"}});
    }

private:
    WebServer& m_owner;
};

// Takes each connection first, so that connections that are not (yet) pages
// are bounded in number (the oldest makes room) and in what they may send.
class WebServer::Listener : public QTcpServer {
public:
    explicit Listener(QObject* parent) : QTcpServer(parent) {}

    // A connection became a page: it no longer counts here, and what it
    // sends from now on is the WebSocket's to bound.
    void Promote(const QWebSocket& page) {
        const auto isPage = [&page](const Other& other) {
            return !other.socket || (other.socket->peerPort() == page.peerPort() &&
                                     other.socket->peerAddress() == page.peerAddress());
        };
        for (const Other& other : m_others)
            if (isPage(other)) QObject::disconnect(other.counter);
        m_others.erase(std::remove_if(m_others.begin(), m_others.end(), isPage), m_others.end());
    }

protected:
    void incomingConnection(qintptr descriptor) override {
        auto* socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        m_others.erase(std::remove_if(m_others.begin(), m_others.end(),
                                      [](const Other& other) { return !other.socket; }),
                       m_others.end());
        while (static_cast<int>(m_others.size()) >= kMaxOtherConnections) {
            const QPointer<QTcpSocket> oldest = m_others.front().socket;
            m_others.pop_front();
            if (oldest) oldest->abort();
        }
        // Connected before Qt HTTP Server's own slot, so it sees each new
        // piece before Qt reads it (a piece Qt leaves unread is counted again,
        // which only errs on the safe side). Cut off after Qt's slot is done.
        auto received = std::make_shared<qint64>(0);
        const QMetaObject::Connection counter =
            connect(socket, &QTcpSocket::readyRead, socket, [socket, received] {
                *received += socket->bytesAvailable();
                if (*received > kMaxBytesBeforePage)
                    QMetaObject::invokeMethod(socket, &QTcpSocket::abort, Qt::QueuedConnection);
            });
        m_others.push_back({socket, counter});
        addPendingConnection(socket);
    }

private:
    struct Other {
        QPointer<QTcpSocket> socket;
        QMetaObject::Connection counter;
    };
    std::deque<Other> m_others;
};

WebServer::WebServer(WebStation& station, QObject* parent) : QObject(parent), m_station(station) {
    LoadPageResource();
    m_uptime.start();
    m_now = [this] { return m_uptime.elapsed(); };
}

WebServer::~WebServer() {
    Stop();
}

bool WebServer::Start(const WebConfig& config) {
    CloseAll();
    m_config = config;
    m_keyRequired = web::KeyRequired(config.address);
    WebStatus status;
    status.address = config.address;
    if (m_keyRequired && !web::IsKey(config.key)) {
        status.error = QStringLiteral("no key to ask of pages on a network address");
        SetStatus(status);
        return false;
    }
    m_front = std::make_unique<HttpFront>(*this);
    auto* listener = new Listener(m_front.get());
    if (!listener->listen(config.address, config.port)) {
        status.error = listener->errorString();
        m_front.reset();
        SetStatus(status);
        return false;
    }
    m_front->bind(listener);
    m_listener = listener;
    connect(m_front.get(), &QAbstractHttpServer::newWebSocketConnection, this, &WebServer::OnNewWebSockets);
    m_shown = m_station.View();
    status.listening = true;
    status.port = listener->serverPort();
    SetStatus(status);
    return true;
}

void WebServer::Stop() {
    CloseAll();
    SetStatus(WebStatus{});
}

void WebServer::CloseAll() {
    while (!m_pages.empty())
        Drop(m_pages.begin()->first);
    m_listener = nullptr;
    m_front.reset();  // the listener and every HTTP connection with it
}

QString WebServer::PageUrl() const {
    if (!m_status.listening) return {};
    QString url = QStringLiteral("http://%1:%2/").arg(web::UrlHost(m_config.address)).arg(m_status.port);
    if (m_keyRequired) url += QStringLiteral("?key=") + m_config.key;
    return url;
}

std::optional<WebServer::Refusal> WebServer::Judge(const QHttpServerRequest& request) const {
    const QByteArray host = request.value("Host");
    const bool upgrade = IsUpgrade(request);
    // Before anything else: a request that names another host is a page of
    // another site reaching us through a name it made point here.
    if (!web::HostAllowed(host, m_config.address, m_status.port))
        return Refusal{HttpStatus::Forbidden, "This page is not served under that name.\n"};
    if (request.method() != QHttpServerRequest::Method::Get)
        return Refusal{HttpStatus::MethodNotAllowed, "Only GET is served here.\n"};
    if (request.url().path() != QLatin1String(upgrade ? "/ws" : "/"))
        return Refusal{HttpStatus::NotFound, "Not found.\n"};
    if (m_keyRequired && !web::SameKey(KeyOf(request.url()), m_config.key.toLatin1()))
        return Refusal{HttpStatus::Unauthorized,
                       "This page needs its key: open the link the program shows, with ?key= and all.\n"};
    // Any site open in the user's browser may open a WebSocket to us; only
    // the page's own origin may keep it.
    if (upgrade && !web::OriginAllowed(request.value("Origin"), host))
        return Refusal{HttpStatus::Forbidden, "Not from this page.\n"};
    return std::nullopt;
}

// The same rules once more on the WebSocket Qt made, before a slot is
// connected to its messages, so that a socket that got past the request's
// check some other way is still never heard.
bool WebServer::Admissible(const QWebSocket& socket) const {
    const QUrl url = socket.requestUrl();
    const QByteArray host =
        (url.port() < 0 ? url.host() : url.host() + QStringLiteral(":%1").arg(url.port())).toLatin1();
    if (!web::HostAllowed(host, m_config.address, m_status.port)) return false;
    if (!web::OriginAllowed(socket.origin().toLatin1(), host)) return false;
    if (url.path() != QLatin1String("/ws")) return false;
    return !m_keyRequired || web::SameKey(KeyOf(url), m_config.key.toLatin1());
}

void WebServer::OnNewWebSockets() {
    while (m_front && m_front->hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> owned = m_front->nextPendingWebSocketConnection();
        if (!owned) break;
        // Ours from here on, deleted with the server at the latest.
        QWebSocket* socket = owned.release();
        socket->setParent(this);
        if (m_listener) m_listener->Promote(*socket);
        if (!Admissible(*socket)) {
            Dismiss(socket, QStringLiteral("forbidden"));
            continue;
        }
        if (static_cast<int>(m_pages.size()) >= kMaxPages) DropIdlest();
        socket->setMaxAllowedIncomingMessageSize(kMaxMessageBytes);
        socket->setMaxAllowedIncomingFrameSize(kMaxMessageBytes);
        socket->setReadBufferSize(static_cast<qint64>(kMaxMessageBytes) * 4);
        auto page = std::make_shared<Page>();
        page->heardAt = ++m_clock;
        page->refilledAt = m_now();
        m_pages.emplace(socket, std::move(page));
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, socket](const QString& text) { OnMessage(socket, text); });
        // Binary frames are no part of the protocol.
        connect(socket, &QWebSocket::binaryMessageReceived, this,
                [this, socket] { socket->close(QWebSocketProtocol::CloseCodeDatatypeNotSupported); });
        connect(socket, &QWebSocket::disconnected, this, [this, socket] {
            Forget(socket);
            ShowPages();
        });
        Send(socket, web::HelloMessage());
        if (m_pages.count(socket) != 0) Send(socket, web::StateMessage(m_shown));
    }
    ShowPages();
}

// A command costs a token; the tokens come back at a steady pace up to the
// burst. Without one the page is flooding us.
bool WebServer::Spend(Page& page) {
    const qint64 now = m_now();
    page.tokens = std::min<double>(kCommandBurst, page.tokens + static_cast<double>(now - page.refilledAt) *
                                                                    kCommandsPerSecond / 1000.0);
    page.refilledAt = now;
    if (page.tokens < 1.0) return false;
    page.tokens -= 1.0;
    return true;
}

void WebServer::OnMessage(QWebSocket* socket, const QString& text) {
    const auto found = m_pages.find(socket);
    if (found == m_pages.end()) return;
    const std::shared_ptr<Page> page = found->second;  // held: the station may run anything
    page->heardAt = ++m_clock;
    if (!Spend(*page)) {
        Dismiss(socket, QStringLiteral("too many commands"));
        ShowPages();
        return;
    }
    const web::Parsed parsed = web::ParseCommand(text);
    QString result = parsed.error;
    if (parsed.command) {
        page->serving = true;
        result = web::Perform(m_station, *parsed.command);
        page->serving = false;
        if (page->dropped) {
            socket->deleteLater();
            return;
        }
    }
    Send(socket, web::ResultMessage(parsed.id, result));
    // The station says so too, maybe later: this page need not wait for it.
    StationChanged();
}

void WebServer::StationChanged() {
    const WebView view = m_station.View();
    if (view == m_shown) return;
    m_shown = view;
    const QString message = web::StateMessage(view);
    std::vector<QWebSocket*> sockets;
    for (const auto& entry : m_pages)
        sockets.push_back(entry.first);
    for (QWebSocket* socket : sockets)
        if (m_pages.count(socket) != 0) Send(socket, message);
}

void WebServer::Send(QWebSocket* socket, const QString& text) {
    socket->sendTextMessage(text);
    if (socket->bytesToWrite() > kMaxPendingOutput) {
        // It stopped reading: what it is sent would pile up without bound.
        Drop(socket);
        ShowPages();
    }
}

void WebServer::Forget(QWebSocket* socket) {
    const auto found = m_pages.find(socket);
    if (found == m_pages.end()) return;
    found->second->dropped = true;
    if (!found->second->serving) socket->deleteLater();
    m_pages.erase(found);
}

// Closes the page telling why, hearing nothing more from it, and lets it go
// whether or not it answers. Not aborted at once: that would throw away the
// close frame along with what the page sent and we did not read.
void WebServer::Dismiss(QWebSocket* socket, const QString& why) {
    socket->disconnect(this);
    m_pages.erase(socket);  // not Forget: it goes once closed, not at once
    connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
    socket->close(QWebSocketProtocol::CloseCodePolicyViolated, why);
    QTimer::singleShot(kClosingGraceMs, socket, [socket] { socket->abort(); });
}

// Closes the page without waiting for its answer; its signals are cut first.
void WebServer::Drop(QWebSocket* socket) {
    socket->disconnect(this);
    Forget(socket);
    socket->abort();
}

void WebServer::DropIdlest() {
    const auto idlest = std::min_element(m_pages.begin(), m_pages.end(), [](const auto& a, const auto& b) {
        return a.second->heardAt < b.second->heardAt;
    });
    if (idlest != m_pages.end()) Drop(idlest->first);
}

void WebServer::ShowPages() {
    WebStatus status = m_status;
    status.pages = static_cast<int>(m_pages.size());
    SetStatus(status);
}

void WebServer::SetStatus(const WebStatus& status) {
    const bool changed = status.listening != m_status.listening || status.pages != m_status.pages ||
                         status.port != m_status.port || status.error != m_status.error ||
                         status.address != m_status.address;
    m_status = status;
    if (changed) emit StatusChanged();
}
