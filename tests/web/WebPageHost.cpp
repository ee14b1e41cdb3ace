// The page served on the stand-in station, for the browser test: prints
// "url <address>" once listening and "call <operation>" for each operation a
// page asks for; reads lines on stdin: "set <hz>" (the station changes by
// itself, as rig control would change it), "refuse <message>" (the next
// operation is refused with it). Ends when stdin does.

#include "tests/web/FakeWebStation.h"
#include "web/WebServer.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <unistd.h>

#include <cstdio>
#include <string>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    FakeWebStation station;
    station.onCall = [&out](const QString& call) { out << "call " << call << Qt::endl; };
    WebServer server(station);
    WebConfig config;
    config.port = 0;
    if (!server.Start(config)) {
        out << "error " << server.Status().error << Qt::endl;
        return 1;
    }
    out << "url " << server.PageUrl() << Qt::endl;

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    std::string pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[512];
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            QCoreApplication::quit();
            return;
        }
        pending.append(buffer, static_cast<std::size_t>(got));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            const QString line = QString::fromStdString(pending.substr(0, end));
            if (line.startsWith(QLatin1String("set "))) {
                station.dds = line.mid(4).toUInt();
                station.Refresh();
                server.StationChanged();
            } else if (line.startsWith(QLatin1String("refuse "))) {
                station.refuseNext = line.mid(7);
            }
            out << "done " << line << Qt::endl;
        }
    });
    return QCoreApplication::exec();
}
