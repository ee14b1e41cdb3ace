#pragma once
// Who may reach the page: the key, and the Host and Origin a browser sends.
// The Host check keeps DNS rebinding out (a foreign name resolved to our
// address still names itself in Host); the Origin check keeps out any other
// site open in the same browser, which may open a WebSocket to us but cannot
// forge its Origin.

#include <QByteArray>
#include <QHostAddress>
#include <QString>

namespace web {

// A new key: 128 bits from the system's random source, as 32 hex digits.
QString NewKey();
// True for what NewKey makes; anything else in the settings is replaced.
bool IsKey(const QString& text);
// Compares in time that does not depend on where the texts differ.
bool SameKey(const QByteArray& given, const QByteArray& key);

// Only loopback is spared the key: anyone else on the network could open it.
bool KeyRequired(const QHostAddress& listenAddress);

// The Host header names the address listened on, or localhost, with the port
// (left out only on port 80, as browsers do).
bool HostAllowed(const QByteArray& host, const QHostAddress& listenAddress, quint16 port);
// The page's own origin: http:// and the Host the same request named.
bool OriginAllowed(const QByteArray& origin, const QByteArray& host);

// The address as it goes into a URL: IPv6 in brackets.
QString UrlHost(const QHostAddress& address);

}  // namespace web
