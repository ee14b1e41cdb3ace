#include "app/CommandLine.h"

#include "app/RigControlModule.h"
#include "remote/RigctlDefaults.h"
#include "res/Version.h"
#include "web/WebDefaults.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <utility>

namespace {

constexpr int kUsageError = 2;

int UsageError(const QString& text) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(text));
    return kUsageError;
}

// The option's port number into *port when it is given; the usage error
// when it is not a port.
std::optional<int> ReadPort(const QCommandLineParser& parser, const QCommandLineOption& option,
                            std::optional<quint16>* port) {
    if (!parser.isSet(option)) return std::nullopt;
    bool ok = false;
    const uint number = parser.value(option).toUInt(&ok);
    if (!ok || number == 0 || number > 65535)
        return UsageError(QStringLiteral("--%1: \"%2\" is not a port number (1 to 65535)")
                              .arg(option.names().constFirst(), parser.value(option)));
    *port = static_cast<quint16>(number);
    return std::nullopt;
}

// The option's address into *address when it is given; the usage error when
// it is not one to listen on. Rig control and the web page listen by the
// same rule, which only the network side knows: rig control is loaded here.
std::optional<int> ReadListenAddress(const QCommandLineParser& parser, const QCommandLineOption& option,
                                     const char* serving, std::optional<QString>* address) {
    if (!parser.isSet(option)) return std::nullopt;
    const QString name = option.names().constFirst();
    const QString text = parser.value(option);
    QString why;
    const RigControlEntry* rigControl = RigControlEntryPoint(&why);
    if (!rigControl)
        return UsageError(QStringLiteral("--%1: %2 cannot start: %3").arg(name, QLatin1String(serving), why));
    if (!rigControl->isListenAddress(text))
        return UsageError(QStringLiteral("--%1: \"%2\" is not the IP address of an interface, written out "
                                         "(such as 127.0.0.1 or ::1)")
                              .arg(name, text));
    *address = text;
    return std::nullopt;
}

}  // namespace

std::optional<int> HandleCommandLine(int argc, char* argv[], RunOptions& options) {
    // A plain start has no arguments and should not pay for a second
    // application object before the real one.
    if (argc < 2) return std::nullopt;

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kVfoVersion));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Configuration and control panel of a DDS variable-frequency oscillator (VFO) that drives\n"
        "a transceiver over a serial port (COM1 to COM4, 57 600 baud 8N1): tune it, switch bands,\n"
        "recall and scan ten fixed frequencies, program its EEPROM band by band, read its memory\n"
        "back and keep configurations in 64-byte .vfo files. Its one window does everything.\n"
        "\n"
        "With --headless it runs without a window and without a display, on a small computer\n"
        "beside the transceiver: it opens the settings' COM port, reads the VFO's memory for the\n"
        "band table, serves rig control for WSJT-X and friends as the window would, follows the\n"
        "USB adapter when it is pulled and plugged back, logs one line per change of state to\n"
        "stderr, and ends with status 0 on SIGTERM, SIGINT or SIGHUP."));
    // Qt's own options are single-dash words: read as bundled letters,
    // -reverse would be -r -e -v ... and show the version.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("display this help and exit"));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("output version information and exit"));
    const QCommandLineOption rigctl(
        QStringLiteral("rigctl"),
        QStringLiteral("let other programs tune the VFO over the network (rigctld's "
                       "protocol), whatever the settings say"));
    // The defaults are the server's own, so the help and the man page made
    // from it say what a run without these options does.
    const QCommandLineOption rigctlPort(
        QStringLiteral("rigctl-port"),
        QStringLiteral("listen for rig control on port N (default %1)").arg(kRigctlDefaultPort),
        QStringLiteral("N"));
    const QCommandLineOption rigctlAddress(
        QStringLiteral("rigctl-address"),
        QStringLiteral("listen for rig control on IP address A (default %1; any other lets the "
                       "network tune the VFO)")
            .arg(QLatin1String(kRigctlDefaultAddress)),
        QStringLiteral("A"));
    const QCommandLineOption web(
        QStringLiteral("web"),
        QStringLiteral("serve the web page, on which a browser (a phone's, another computer's) tunes the "
                       "VFO, whatever the settings say"));
    const QCommandLineOption webPort(
        QStringLiteral("web-port"),
        QStringLiteral("serve the web page on port N (default %1)").arg(kWebDefaultPort),
        QStringLiteral("N"));
    const QCommandLineOption webAddress(
        QStringLiteral("web-address"),
        QStringLiteral("serve the web page on IP address A (default %1; on any other the page asks for "
                       "the key its link carries)")
            .arg(QLatin1String(kWebDefaultAddress)),
        QStringLiteral("A"));
    const QCommandLineOption readVfo(
        QStringLiteral("read-vfo"),
        QStringLiteral("read the VFO's memory once the window is open, as \"Read from VFO\" does, so "
                       "that the band table rig control tunes by is the VFO's"));
    const QCommandLineOption headless(
        QStringLiteral("headless"),
        QStringLiteral("run without a window or a display and serve rig control (always on here): open "
                       "the settings' COM port, read the VFO's memory for the band table when the port "
                       "opens and when its adapter comes back (until then a client's F is refused), "
                       "print where rig control listens, log each change of state to stderr, and "
                       "keep the last band and frequency tuned, sent again after each such read"));
    for (const QCommandLineOption* option : {&help, &version, &rigctl, &rigctlPort, &rigctlAddress, &web,
                                             &webPort, &webAddress, &readVfo, &headless})
        parser.addOption(*option);
    // Unknown options are Qt's; the QApplication to come takes them. A
    // missing value is ours.
    if (!parser.parse(QCoreApplication::arguments()) && parser.unknownOptionNames().isEmpty())
        return UsageError(parser.errorText());

    if (parser.isSet(help)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()), kVfoVersion);
        return 0;
    }

    options.rigctl = parser.isSet(rigctl);
    options.web = parser.isSet(web);
    options.readVfo = parser.isSet(readVfo);
    options.headless = parser.isSet(headless);
    for (const auto& port :
         {std::pair{&rigctlPort, &options.rigctlPort}, std::pair{&webPort, &options.webPort}})
        if (const std::optional<int> error = ReadPort(parser, *port.first, port.second)) return error;
    if (const std::optional<int> error =
            ReadListenAddress(parser, rigctlAddress, "rig control", &options.rigctlAddress))
        return error;
    if (const std::optional<int> error =
            ReadListenAddress(parser, webAddress, "the web page", &options.webAddress))
        return error;
    return std::nullopt;
}
