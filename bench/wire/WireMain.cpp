// bench_wire: brings up Qt offscreen with a private settings and data home,
// runs the wire benchmarks and prints their figures as `name: value` lines.

#include "bench/wire/WireHarness.h"
#include "framework/UserSettings.h"
#include "vfo/PortMap.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    // Never the user's display nor the user's settings.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    if (!home.isValid()) {
        std::fprintf(stderr, "bench_wire: no temporary settings folder\n");
        return 1;
    }
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());    // the images the reads keep
    qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());  // Qt wants one, private to its user

    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vfocontrol"));
    QCoreApplication::setOrganizationName(QStringLiteral("ZORVAN_DDS"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path());
    SetPortSettings({UserSetting, StoreUserSettings});  // the program's store, as it has it

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wire::PrintFigures();
    return wire::AnyFailed() ? 1 : 0;
}
