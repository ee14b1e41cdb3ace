#include "framework/WinApp.h"

#include "framework/CaretBlink.h"
#include "framework/NoDisplay.h"

#include <QApplication>
#include <QFileInfo>
#include <QSettings>

#include <limits>

namespace {
CWinApp* g_pApp = nullptr;

QString ProfileKey(const char* section, const char* entry) {
    return QString::fromLatin1(section) + QLatin1Char('/') + QString::fromLatin1(entry);
}
}  // namespace

CWinApp::CWinApp(const char* pszAppName) {
    if (pszAppName) m_pszAppName = QString::fromLatin1(pszAppName);
    g_pApp = this;
}

CWinApp::~CWinApp() {
    FlushProfile();
    if (g_pApp == this) g_pApp = nullptr;
}

CWinApp* AfxGetApp() {
    return g_pApp;
}

QWidget* AfxGetMainWnd() {
    if (g_pApp && g_pApp->m_pMainWnd) return g_pApp->m_pMainWnd;
    return QApplication::activeWindow();
}

void CWinApp::SetRegistryKey(const char* pszRegistryKey) {
    m_pszRegistryKey = QString::fromLatin1(pszRegistryKey);
    QCoreApplication::setOrganizationName(m_pszRegistryKey);
    FlushProfile();  // a store opened before belongs to the old key
}

QSettings& CWinApp::Profile() {
    if (!m_profile) m_profile = std::make_unique<QSettings>();
    return *m_profile;
}

BOOL CWinApp::FlushProfile() {
    if (!m_profile) return TRUE;
    m_profile->sync();
    const bool written = m_profile->status() == QSettings::NoError;
    m_profile.reset();
    return written ? TRUE : FALSE;
}

UINT CWinApp::GetProfileInt(const char* pszSection, const char* pszEntry, int nDefault) {
    const QVariant stored = Profile().value(ProfileKey(pszSection, pszEntry));
    bool ok = false;
    const qlonglong value = stored.toLongLong(&ok);
    // A double word holds -2^31 .. 2^32-1 depending on how it was written.
    if (!ok || value < std::numeric_limits<int>::min() || value > std::numeric_limits<unsigned>::max())
        return static_cast<UINT>(nDefault);
    return static_cast<UINT>(value);
}

BOOL CWinApp::WriteProfileInt(const char* pszSection, const char* pszEntry, int nValue) {
    QSettings& settings = Profile();
    const QString key = ProfileKey(pszSection, pszEntry);
    // A value the store already holds is not written again: a run that
    // changed nothing leaves the file alone instead of rewriting it.
    if (settings.value(key).toString() != QString::number(nValue)) settings.setValue(key, nValue);
    return settings.status() == QSettings::NoError ? TRUE : FALSE;
}

int AfxWinMain(int argc, char* argv[]) {
    const QString exeName = QFileInfo(QString::fromLocal8Bit(argv[0])).completeBaseName();
    CNoDisplayGuard noDisplay(exeName);  // one line and status 1 where Qt would abort
    QApplication app(argc, argv);
    noDisplay.Started();
    StopCaretBlinkWhenIdle(kCaretBlinkTimeoutMs);
    CWinApp* pApp = AfxGetApp();
    if (!pApp) return 1;
    if (pApp->m_pszAppName.isEmpty()) pApp->m_pszAppName = exeName;
    QCoreApplication::setApplicationName(pApp->m_pszAppName);
    pApp->InitInstance();
    pApp->FlushProfile();
    return 0;
}
