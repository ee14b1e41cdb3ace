#include "framework/NoDisplay.h"

#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace {
CNoDisplayGuard* g_pGuard = nullptr;
}  // namespace

QString NoDisplayLine(const QString& appName, const QString& display, const QString& waylandDisplay,
                      const QString& platform) {
    QStringList set;
    QStringList unset;
    const auto describe = [&](const char* name, const QString& value) {
        if (value.isEmpty())
            unset << QString::fromLatin1(name);
        else
            set << QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(name), value);
    };
    describe("DISPLAY", display);
    describe("WAYLAND_DISPLAY", waylandDisplay);

    QStringList parts;
    if (!set.isEmpty())
        parts << set.join(QStringLiteral(" and ")) + (set.size() == 1 ? QStringLiteral(" is unreachable")
                                                                      : QStringLiteral(" are unreachable"));
    if (!unset.isEmpty())
        parts << unset.join(QStringLiteral(" and ")) +
                     (unset.size() == 1 ? QStringLiteral(" is unset") : QStringLiteral(" are unset"));
    QString line = appName + QStringLiteral(": cannot open a display: ") + parts.join(QStringLiteral(", "));
    if (!platform.isEmpty())
        line += QStringLiteral(" (Qt platform \"%1\" from QT_QPA_PLATFORM)").arg(platform);
    return line;
}

CNoDisplayGuard::CNoDisplayGuard(QString appName) : m_appName(std::move(appName)) {
    if (g_pGuard) return;  // one guard at a time; an inner one does nothing
    g_pGuard = this;
    m_active = true;
    m_previous = qInstallMessageHandler(&CNoDisplayGuard::Handler);
}

CNoDisplayGuard::~CNoDisplayGuard() {
    Started();
}

void CNoDisplayGuard::Started() {
    if (!m_active) return;
    m_active = false;
    qInstallMessageHandler(m_previous);
    g_pGuard = nullptr;
    for (const Held& held : m_held) {
        const QMessageLogContext context(held.file.c_str(), held.line, held.function.c_str(),
                                         held.category.c_str());
        qt_message_output(held.type, context, held.text);
    }
    m_held.clear();
}

void CNoDisplayGuard::Handler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        // The context's strings need not outlive the call.
        g_pGuard->m_held.push_back({type, context.file ? context.file : "",
                                    context.function ? context.function : "",
                                    context.category ? context.category : "", context.line, text});
        return;
    }
    const QString line =
        NoDisplayLine(g_pGuard->m_appName, qEnvironmentVariable("DISPLAY"),
                      qEnvironmentVariable("WAYLAND_DISPLAY"), qEnvironmentVariable("QT_QPA_PLATFORM"));
    std::fprintf(stderr, "%s\n", qPrintable(line));
    std::fflush(stderr);
    // Qt is half started: static destructors run now could trip over it.
    std::_Exit(1);
}
