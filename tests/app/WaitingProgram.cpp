// The program as vfocontrol runs it (its application object, AfxWinMain, the
// signal handling), with one of its waits started from inside once the window
// is up. It prints "waiting" on its standard output when the wait is under
// way, so a test knows when a signal lands inside it:
//
//   vfocontrol_waiting read   "Read from VFO" clicked, its reply awaited
//   vfocontrol_waiting menu   the context menu of the COM1 radio open
//   vfocontrol_waiting file   the file dialog of "Read from File" open

#include "app/VfoControlApp.h"
#include "dialog/VfoControlDlg.h"
#include "res/resource.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QMenu>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <iterator>

CVfoControlApp theApp;

namespace {

void Click(CVfoControlDlg& dlg, int id) {
    qobject_cast<QAbstractButton*>(dlg.GetDlgItem(id))->click();
}

// A wait that runs a loop of its own is begun from the event loop, as a
// click would begin it, so that the poll below goes on meanwhile.
void Later(CVfoControlDlg& dlg, void (*begin)(CVfoControlDlg&)) {
    QTimer::singleShot(0, &dlg, [&dlg, begin] { begin(dlg); });
}

struct Wait {
    const char* name;
    void (*start)(CVfoControlDlg& dlg);
    bool (*waiting)(const CVfoControlDlg& dlg);
};

constexpr Wait kWaits[] = {
    {"read", [](CVfoControlDlg& dlg) { Click(dlg, IDC_READ_VFO); },
     [](const CVfoControlDlg& dlg) { return dlg.Link().IsReading(); }},
    {"menu",
     [](CVfoControlDlg& dlg) {
         Later(dlg, [](CVfoControlDlg& d) {
             QWidget* radio = d.GetDlgItem(IDC_COM1);
             const QPoint inside = radio->rect().center();
             QContextMenuEvent event(QContextMenuEvent::Mouse, inside, radio->mapToGlobal(inside));
             QApplication::sendEvent(radio, &event);
         });
     },
     [](const CVfoControlDlg&) {
         return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr;
     }},
    {"file", [](CVfoControlDlg& dlg) { Later(dlg, [](CVfoControlDlg& d) { Click(d, IDC_READ_FILE); }); },
     [](const CVfoControlDlg&) {
         return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr;
     }},
};

const Wait* g_wait = nullptr;

CVfoControlDlg* ShownDialog() {
    auto* dlg = qobject_cast<CVfoControlDlg*>(theApp.m_pMainWnd);
    return dlg && dlg->isVisible() ? dlg : nullptr;
}

// Polls from the application's first event loop on: the dialog is made and
// run by InitInstance, out of reach of anything before it.
void StartWaitWhenShown() {
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, started = false]() mutable {
        CVfoControlDlg* dlg = ShownDialog();
        if (!dlg) return;
        if (!started) {
            g_wait->start(*dlg);
            started = true;
            return;
        }
        if (!g_wait->waiting(*dlg)) return;
        std::fputs("waiting\n", stdout);
        std::fflush(stdout);
        poll->stop();
    });
    poll->start(10);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(StartWaitWhenShown)

int main(int argc, char* argv[]) {
    for (const Wait& wait : kWaits)
        if (argc == 2 && std::strcmp(argv[1], wait.name) == 0) g_wait = &wait;
    if (!g_wait) {
        std::fputs("usage: vfocontrol_waiting read|menu|file\n", stderr);
        return 2;
    }
    int qtArgc = 1;
    return AfxWinMain(qtArgc, argv);
}
