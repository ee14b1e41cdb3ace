#include "web/WebProtocol.h"

#include "vfo/ReadoutDigits.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace web {

namespace {

// A JSON number that is a whole number within low .. high.
std::optional<qint64> Whole(const QJsonValue& value, qint64 low, qint64 high) {
    if (!value.isDouble()) return std::nullopt;
    const double d = value.toDouble();
    if (!std::isfinite(d) || std::floor(d) != d || d < static_cast<double>(low) ||
        d > static_cast<double>(high))
        return std::nullopt;
    return static_cast<qint64>(d);
}

bool IsDigitWeight(qint64 weight) {
    return std::any_of(kReadoutDigits.begin(), kReadoutDigits.end(),
                       [weight](const ReadoutDigit& digit) { return digit.weight == weight; });
}

// Only the keys listed, so a misspelt field is an error, not a default.
bool HasOnly(const QJsonObject& object, std::initializer_list<const char*> keys) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString key = it.key();
        if (key == QLatin1String("op") || key == QLatin1String("id")) continue;
        if (std::none_of(keys.begin(), keys.end(), [&key](const char* k) { return key == QLatin1String(k); }))
            return false;
    }
    return true;
}

Parsed Refuse(Parsed parsed, const char* why) {
    parsed.error = QString::fromLatin1(why);
    return parsed;
}

}  // namespace

Parsed ParseCommand(const QString& text) {
    Parsed parsed;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return Refuse(parsed, "not a JSON object");
    const QJsonObject object = document.object();
    if (object.contains(QLatin1String("id"))) {
        parsed.id = Whole(object.value(QLatin1String("id")), 0, 0x7fffffff);
        if (!parsed.id) return Refuse(parsed, "id is not a whole number from 0 to 2147483647");
    }

    const QString op = object.value(QLatin1String("op")).toString();
    Command command;
    if (op == QLatin1String("step")) {
        const auto weight = Whole(object.value(QLatin1String("weight")), 1, kLargestShownFrequency);
        const auto count = Whole(object.value(QLatin1String("count")), -kMaxStepCount, kMaxStepCount);
        if (!HasOnly(object, {"weight", "count"}) || !weight || !IsDigitWeight(*weight) || !count ||
            *count == 0)
            return Refuse(parsed, "step needs a digit's weight and a count from -100 to 100, not 0");
        command.kind = Command::Kind::Step;
        command.weight = static_cast<std::uint32_t>(*weight);
        command.count = static_cast<int>(*count);
    } else if (op == QLatin1String("tune")) {
        const auto hz = Whole(object.value(QLatin1String("hz")), 0, 0xffffffff);
        if (!HasOnly(object, {"hz"}) || !hz) return Refuse(parsed, "tune needs hz, a whole number of hertz");
        command.kind = Command::Kind::Tune;
        command.hz = static_cast<std::uint32_t>(*hz);
    } else if (op == QLatin1String("band")) {
        const QString to = object.value(QLatin1String("to")).toString();
        if (!HasOnly(object, {"to"})) return Refuse(parsed, "band needs to: \"up\", \"down\" or A to K");
        if (to == QLatin1String("up")) {
            command.kind = Command::Kind::BandUp;
        } else if (to == QLatin1String("down")) {
            command.kind = Command::Kind::BandDown;
        } else if (to.size() == 1 && to[0] >= QLatin1Char('A') && to[0] <= QLatin1Char('K')) {
            command.kind = Command::Kind::SelectBand;
            command.band = to[0].toLatin1();
        } else {
            return Refuse(parsed, "band needs to: \"up\", \"down\" or A to K");
        }
    } else if (op == QLatin1String("recall")) {
        const auto memory = Whole(object.value(QLatin1String("memory")), 1, WebView::kMemories);
        if (!HasOnly(object, {"memory"}) || !memory) return Refuse(parsed, "recall needs memory, 1 to 10");
        command.kind = Command::Kind::Recall;
        command.memory = static_cast<int>(*memory);
    } else if (op == QLatin1String("scan")) {
        const QJsonValue on = object.value(QLatin1String("on"));
        if (!HasOnly(object, {"on"}) || !on.isBool()) return Refuse(parsed, "scan needs on, true or false");
        command.kind = Command::Kind::Scan;
        command.on = on.toBool();
    } else {
        return Refuse(parsed, "unknown op");
    }
    parsed.command = command;
    return parsed;
}

QString Perform(WebStation& station, const Command& command) {
    switch (command.kind) {
        case Command::Kind::Step:
            return station.StepShown(command.weight, command.count);
        case Command::Kind::Tune:
            return station.SetTransceiverFrequency(command.hz);
        case Command::Kind::BandUp:
            return station.BandUp();
        case Command::Kind::BandDown:
            return station.BandDown();
        case Command::Kind::SelectBand:
            return station.SelectBand(command.band);
        case Command::Kind::Recall:
            return station.RecallMemory(command.memory);
        case Command::Kind::Scan:
            return station.SetScan(command.on);
    }
    return {};
}

namespace {

QString Compact(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

}  // namespace

QString HelloMessage() {
    QJsonArray digits;
    for (const ReadoutDigit& digit : kReadoutDigits)
        digits.append(QJsonObject{{QStringLiteral("column"), static_cast<qint64>(digit.column)},
                                  {QStringLiteral("weight"), static_cast<qint64>(digit.weight)}});
    return Compact({{QStringLiteral("type"), QStringLiteral("hello")},
                    {QStringLiteral("digits"), digits},
                    {QStringLiteral("maxCount"), kMaxStepCount}});
}

QString StateMessage(const WebView& view) {
    QJsonArray memories;
    for (const std::uint32_t hz : view.memories)
        memories.append(static_cast<qint64>(hz));
    return Compact({{QStringLiteral("type"), QStringLiteral("state")},
                    {QStringLiteral("readout"), view.readout},
                    {QStringLiteral("band"), view.band},
                    {QStringLiteral("link"), view.link},
                    {QStringLiteral("memories"), memories},
                    {QStringLiteral("scanning"), view.scanning}});
}

QString ResultMessage(std::optional<qint64> id, const QString& message) {
    QJsonObject object{{QStringLiteral("type"), QStringLiteral("result")},
                       {QStringLiteral("ok"), message.isEmpty()}};
    if (id) object.insert(QStringLiteral("id"), *id);
    if (!message.isEmpty()) object.insert(QStringLiteral("message"), message);
    return Compact(object);
}

}  // namespace web
