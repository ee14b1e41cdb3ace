#include "framework/WinApp.h"

#include "framework/CaretBlink.h"
#include "framework/Dialog.h"
#include "framework/NoDisplay.h"
#include "framework/QuitRequests.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QtGlobal>

#include <utility>

namespace {
CWinApp* g_pApp = nullptr;
}  // namespace

// After a run ended by a signal a box is a line on stderr (AfxMessageBox).
CWinApp::CWinApp(const char* pszAppName)
    : UserProfile([](const QString& text, const QString& detail) {
          AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION, detail);
      }) {
    if (pszAppName) m_pszAppName = QString::fromLatin1(pszAppName);
    g_pApp = this;
}

CWinApp::~CWinApp() {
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
