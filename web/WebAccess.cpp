#include "web/WebAccess.h"

#include <QRandomGenerator>

#include <array>

namespace web {

QString NewKey() {
    std::array<quint32, 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), static_cast<qsizetype>(words.size()));
    QString key;
    for (const quint32 word : words)
        key += QStringLiteral("%1").arg(word, 8, 16, QLatin1Char('0'));
    return key;
}

bool IsKey(const QString& text) {
    if (text.size() != 32) return false;
    for (const QChar c : text)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
              (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    return true;
}

bool SameKey(const QByteArray& given, const QByteArray& key) {
    // Every byte of the key is looked at whatever the given text holds; only
    // the length of the key shows in the time taken, and that is no secret.
    unsigned difference = given.size() == key.size() ? 0U : 1U;
    for (qsizetype i = 0; i < key.size(); ++i) {
        const char g = i < given.size() ? given[i] : '\0';
        difference |=
            static_cast<unsigned>(static_cast<unsigned char>(g) ^ static_cast<unsigned char>(key[i]));
    }
    return difference == 0 && !key.isEmpty();
}

bool KeyRequired(const QHostAddress& listenAddress) {
    return !listenAddress.isLoopback();
}

QString UrlHost(const QHostAddress& address) {
    QHostAddress plain = address;
    plain.setScopeId(QString());
    return plain.protocol() == QAbstractSocket::IPv6Protocol
               ? QLatin1Char('[') + plain.toString() + QLatin1Char(']')
               : plain.toString();
}

bool HostAllowed(const QByteArray& host, const QHostAddress& listenAddress, quint16 port) {
    const QString given = QString::fromLatin1(host).toLower();
    const QString suffix = QStringLiteral(":%1").arg(port);
    for (const QString& name : {UrlHost(listenAddress).toLower(), QStringLiteral("localhost")}) {
        if (given == name + suffix || (port == 80 && given == name)) return true;
    }
    return false;
}

bool OriginAllowed(const QByteArray& origin, const QByteArray& host) {
    return !host.isEmpty() && origin.toLower() == "http://" + host.toLower();
}

}  // namespace web
