// RigControlEntryPoint where rig control is a module: loaded on the first
// call, from where the program is installed or, in a build tree, from beside
// the program.

#include "app/RigControlModule.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

const RigControlEntry* RigControlEntryPoint(QString* error) {
    static const RigControlEntry* entry = nullptr;
    if (entry) return entry;
    const QString dir = QCoreApplication::applicationDirPath();
    const QString name = QStringLiteral(VFO_RIGCTL_MODULE_NAME);
    const QStringList candidates = {dir + QStringLiteral("/" VFO_RIGCTL_MODULE_DIR "/") + name,
                                    dir + QLatin1Char('/') + name};
    QString why = QStringLiteral("%1 is not installed").arg(name);
    for (const QString& path : candidates) {
        if (!QFileInfo::exists(path)) continue;
        // Never unloaded: rig control may run until the program ends. Every
        // symbol is bound now, so a module that does not fit this program
        // fails here and not in the middle of a request.
        QLibrary library(path);
        library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        using EntryFunction = const RigControlEntry* (*)();
        const auto function = reinterpret_cast<EntryFunction>(library.resolve("vfoRigControlEntry"));
        if (function) {
            entry = function();
            return entry;
        }
        why = library.errorString();
        break;
    }
    if (error) *error = why;
    return nullptr;
}
