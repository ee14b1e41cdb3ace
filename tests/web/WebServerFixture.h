#pragma once
// The server in front of a stand-in station, listening where the fixture's
// Address() says, on a free port.

#include "tests/web/FakeWebStation.h"
#include "tests/web/WebClients.h"
#include "web/WebAccess.h"
#include "web/WebServer.h"

#include <gtest/gtest.h>

class WebServerFixture : public ::testing::Test {
protected:
    virtual QHostAddress Address() const { return QHostAddress(QStringLiteral("127.0.0.1")); }

    void SetUp() override {
        WebConfig config;
        config.address = Address();
        config.port = 0;
        config.key = key;
        ASSERT_TRUE(server.Start(config)) << server.Status().error.toStdString();
    }

    quint16 Port() const { return server.Status().port; }
    QByteArray Host() const {
        return (web::UrlHost(Address()) + QStringLiteral(":%1").arg(Port())).toLatin1();
    }
    QString Origin() const { return QStringLiteral("http://") + QString::fromLatin1(Host()); }
    QUrl SocketUrl(const QString& query = QString()) const {
        return QUrl(QStringLiteral("ws://") + QString::fromLatin1(Host()) + QStringLiteral("/ws") + query);
    }
    bool WaitPages(int count) {
        return WaitUntil([&] { return server.Status().pages == count; });
    }

    QString key = web::NewKey();
    FakeWebStation station;
    WebServer server{station};
};
