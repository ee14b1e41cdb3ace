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
    // An open menu runs a loop of its own above everything else, and is no
    // modal window: closed first, as a click outside it would.
    while (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        if (QApplication::activePopupWidget() == popup) popup->hide();
        if (QApplication::activePopupWidget() == popup) break;  // no loop forever on one that stays
    }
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
    FlushProfile();  // what was stored before belongs to the old key
    m_pszRegistryKey = QString::fromLatin1(pszRegistryKey);
    QCoreApplication::setOrganizationName(m_pszRegistryKey);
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

QString SettingsNotSavedText(QString reason) {
    if (reason.endsWith(QLatin1Char('.'))) reason.chop(1);
    return QString::fromLatin1(kMsgSettingsNotSaved).arg(UserSettingsPlace(), reason);
}

BOOL CWinApp::FlushProfile() {
    m_profile.reset();
    if (m_changes.isEmpty()) return TRUE;
    const QString reason = StoreUserSettings(m_changes);
    m_changes.clear();
    if (reason.isEmpty()) return TRUE;
    // After a run ended by a signal the box is a line on stderr.
    AfxMessageBox(SettingsNotSavedText(reason), MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

UINT CWinApp::GetProfileInt(const char* pszSection, const char* pszEntry, int nDefault) {
    return GetStoredProfileInt(pszSection, pszEntry).value_or(static_cast<UINT>(nDefault));
}

QVariant CWinApp::ProfileValue(const QString& key) {
    const auto changed = m_changes.constFind(key);
    return changed != m_changes.cend() ? *changed : Profile().value(key);
}

std::optional<UINT> CWinApp::GetStoredProfileInt(const char* pszSection, const char* pszEntry) {
    const QVariant stored = ProfileValue(ProfileKey(pszSection, pszEntry));
    bool ok = false;
    const qlonglong value = stored.toLongLong(&ok);
    // A double word holds -2^31 .. 2^32-1 depending on how it was written.
    if (!ok || value < std::numeric_limits<int>::min() || value > std::numeric_limits<unsigned>::max())
        return std::nullopt;
    return static_cast<UINT>(value);
}

QString CWinApp::GetProfileString(const char* pszSection, const char* pszEntry, const QString& pszDefault) {
    const QVariant stored = ProfileValue(ProfileKey(pszSection, pszEntry));
    return stored.isValid() ? stored.toString() : pszDefault;
}

BOOL CWinApp::WriteProfileInt(const char* pszSection, const char* pszEntry, int nValue) {
    const QString key = ProfileKey(pszSection, pszEntry);
    // A value the store already holds is not written again: a run that
    // changed nothing leaves the file alone instead of rewriting it.
    if (ProfileValue(key).toString() != QString::number(nValue)) m_changes.insert(key, nValue);
    return Profile().status() == QSettings::NoError ? TRUE : FALSE;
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
