#include "app/CommandLine.h"

#include "res/Version.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

std::optional<int> HandleCommandLine(int argc, char* argv[]) {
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
        "back and keep configurations in 64-byte .vfo files. Its one window does everything."));
    // Qt's own options are single-dash words: read as bundled letters,
    // -reverse would be -r -e -v ... and show the version.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("display this help and exit"));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("output version information and exit"));
    parser.addOption(help);
    parser.addOption(version);
    // Unknown options are Qt's; the QApplication to come takes them.
    parser.parse(QCoreApplication::arguments());

    if (parser.isSet(help)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()), kVfoVersion);
        return 0;
    }
    return std::nullopt;
}
