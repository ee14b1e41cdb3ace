#include "framework/WinApp.h"

#include "framework/CaretBlink.h"
#include "framework/Dialog.h"
#include "framework/NoDisplay.h"
#include "framework/QuitRequests.h"
#include "framework/UserSettings.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QtGlobal>

#include <csignal>
#include <limits>
#include <utility>

namespace {
CWinApp* g_pApp = nullptr;

QString ProfileKey(const char* section, const char* entry) {
    return QString::fromLatin1(section) + QLatin1Char('/') + QString::fromLatin1(entry);
}
}  // namespace

CWinApp::CWinApp(const char* pszAppName) {
    if (pszAppName) m_pszAppName = QString::fromLatin1(pszAppName);
    g_pApp = this;
#ifdef SIGXFSZ
    // A write beyond the process's file-size limit then fails with EFBIG and
    // is reported like a full disk, instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

CWinApp::~CWinApp() {
    // AfxWinMain has flushed the store and told of a failure; past it there
    // is no one left to tell.
    m_profile.reset();
    if (g_pApp == this) g_pApp = nullptr;
}

CWinApp* AfxGetApp() {
    return g_pApp;
}

bool AfxIsEnding() {
    return g_pApp && g_pApp->IsEnding();
}

QWidget* AfxGetMainWnd() {
    if (g_pApp && g_pApp->m_pMainWnd) return g_pApp->m_pMainWnd;
    return QApplication::activeWindow();
}

void CWinApp::EndRun() {
    m_bEnding = true;
    // The innermost first: each leaves its own event loop when control
    // returns there.
    while (QWidget* modal = QApplication::activeModalWidget()) {
        if (modal == m_pMainWnd) break;
        if (auto* dialog = qobject_cast<CDialog*>(modal)) {
            dialog->EndDialog(IDCANCEL);
        } else if (auto* other = qobject_cast<QDialog*>(modal)) {
            other->reject();
        }
        // One that stays open is hidden, which leaves its loop as well.
        if (QApplication::activeModalWidget() == modal) modal->hide();
    }
    // Directly, not through its Cancel button: a data exchange under way
    // would hold the button's notification back.
    if (auto* main = qobject_cast<CDialog*>(m_pMainWnd)) main->EndDialog(IDCANCEL);
}

void CWinApp::SetRunStore(std::function<void()> store) {
    m_runStore = std::move(store);
}

void CWinApp::StoreRun() {
    // Forgotten first: what it refers to ends with the run.
    const std::function<void()> store = std::exchange(m_runStore, nullptr);
    if (store) store();
}

void CWinApp::EndSession() {
    EndRun();
    StoreRun();
    FlushProfile();
}

void CWinApp::SetRegistryKey(const char* pszRegistryKey) {
    m_pszRegistryKey = QString::fromLatin1(pszRegistryKey);
    QCoreApplication::setOrganizationName(m_pszRegistryKey);
    FlushProfile();  // a store opened before belongs to the old key
}

QSettings& CWinApp::Profile() {
    if (!m_profile) {
        m_profile = OpenUserSettings();
        const QString refusal = UserSettingsRefusal();
        if (!refusal.isEmpty() && !m_bRefusalTold) {
            m_bRefusalTold = true;
            AfxMessageBox(QStringLiteral("The settings in %1 cannot be used.")
                              .arg(QDir::toNativeSeparators(UserSettingsFile())),
                          MB_OK | MB_ICONEXCLAMATION,
                          refusal + QStringLiteral(" The program starts with the default settings, and "
                                                   "nothing of this run is stored there."));
        }
    }
    return *m_profile;
}

BOOL CWinApp::FlushProfile() {
    if (!m_profile) return TRUE;
    m_profile->sync();
    const QSettings::Status status = m_profile->status();
    bool written = !m_bProfileChanged || status == QSettings::NoError;
    if (!written && status == QSettings::FormatError) {
        // The status keeps the first error: a file that was malformed when it
        // was read says so however the write went. One that was written is
        // well-formed now.
        written = OpenUserSettings()->status() == QSettings::NoError;
    }
    if (!written) {
        AfxMessageBox(
            QStringLiteral("The settings could not be stored in %1.")
                .arg(QDir::toNativeSeparators(m_profile->fileName())),
            MB_OK | MB_ICONEXCLAMATION,
            UserSettingsWriteFailure(*m_profile) + QStringLiteral("\nThe changes of this run are lost."));
    }
    m_profile.reset();
    m_bProfileChanged = false;
    return written ? TRUE : FALSE;
}

UINT CWinApp::GetProfileInt(const char* pszSection, const char* pszEntry, int nDefault) {
    return GetStoredProfileInt(pszSection, pszEntry).value_or(static_cast<UINT>(nDefault));
}

std::optional<UINT> CWinApp::GetStoredProfileInt(const char* pszSection, const char* pszEntry) {
    const QVariant stored = Profile().value(ProfileKey(pszSection, pszEntry));
    bool ok = false;
    const qlonglong value = stored.toLongLong(&ok);
    // A double word holds -2^31 .. 2^32-1 depending on how it was written.
    if (!ok || value < std::numeric_limits<int>::min() || value > std::numeric_limits<unsigned>::max())
        return std::nullopt;
    return static_cast<UINT>(value);
}

QString CWinApp::GetProfileString(const char* pszSection, const char* pszEntry, const QString& pszDefault) {
    return Profile().value(ProfileKey(pszSection, pszEntry), pszDefault).toString();
}

BOOL CWinApp::WriteProfileInt(const char* pszSection, const char* pszEntry, int nValue) {
    QSettings& settings = Profile();
    const QString key = ProfileKey(pszSection, pszEntry);
    // A value the store already holds is not written again: a run that
    // changed nothing leaves the file alone instead of rewriting it.
    if (settings.value(key).toString() != QString::number(nValue)) {
        settings.setValue(key, nValue);
        m_bProfileChanged = true;
    }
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
    const QuitRequests quitRequests([pApp] { pApp->EndSession(); });
    pApp->InitInstance();
    pApp->FlushProfile();
    return 0;
}
