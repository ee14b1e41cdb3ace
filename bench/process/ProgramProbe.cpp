// The bench build of the program: app/main.cpp and the application as they
// are, plus this startup function. After the dialog's first paint it ends the
// run, reports readiness, or starts a scan as a user would (speed 100 ms,
// memory 1 ticked, "Scan Selection" pressed) and counts the scan ticks.

#include "bench/process/FirstPaint.h"
#include "dialog/VfoControlDlg.h"
#include "res/resource.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int SoakTickCount() {
    const char* text = std::getenv("VFO_BENCH_SOAK_TICKS");
    const int ticks = text ? std::atoi(text) : 0;
    return ticks > 0 ? ticks : 600;
}

void Press(CVfoControlDlg* dlg, int id) {
    qobject_cast<QAbstractButton*>(dlg->GetDlgItem(id))->click();
}

// Counts the timer events the dialog receives; with the scan the only timer
// of the dialog, each is one scan tick. Before the tick after the last one is
// handled, the scan is stopped with its button and the counts are printed.
class ScanTickCounter : public QObject {
public:
    ScanTickCounter(CVfoControlDlg* dlg, int ticks) : m_dlg(dlg), m_limit(ticks) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_dlg || event->type() != QEvent::Timer) return false;
        // m_nScanIndex is 0 after a tick that ran past memory 10 and sent nothing.
        if (m_ticks > 0 && m_dlg->m_nScanIndex != 0) ++m_sending;
        if (m_ticks < m_limit) {
            ++m_ticks;
            return false;
        }
        Press(m_dlg, IDC_SCAN_SELECTION);
        const std::string counts =
            "soak_ticks: " + std::to_string(m_ticks) + "\nsoak_sending_ticks: " + std::to_string(m_sending);
        Announce(counts.c_str());
        m_dlg->removeEventFilter(this);
        return true;
    }

private:
    CVfoControlDlg* m_dlg;
    int m_limit;
    int m_ticks = 0;
    int m_sending = 0;
};

void StartScan(CVfoControlDlg* dlg) {
    qobject_cast<QLineEdit*>(dlg->GetDlgItem(IDC_SPEED))->setText(QStringLiteral("100"));
    Press(dlg, IDC_SCAN1);
    dlg->installEventFilter(new ScanTickCounter(dlg, SoakTickCount()));
    Press(dlg, IDC_SCAN_SELECTION);
    Announce(dlg->IsTimerRunning(CVfoControlDlg::kScanTimer) ? "ready" : "scan did not start");
}

// VFO_BENCH_FOCUS=<control ID>: the user clicked into that control before
// leaving the dialog alone (the caret of an edit then blinks).
void FocusAsAsked(CVfoControlDlg* dlg) {
    const char* id = std::getenv("VFO_BENCH_FOCUS");
    if (!id) return;
    QWidget* control = dlg->GetDlgItem(std::atoi(id));
    if (control) control->setFocus(Qt::MouseFocusReason);
}

void InstallProbe() {
    WatchFirstPaint([](QDialog* dialog) {
        auto* dlg = qobject_cast<CVfoControlDlg*>(dialog);
        if (dlg && RequestedRun() == BenchRun::kReady) FocusAsAsked(dlg);
        if (HandleCommonRun(dialog)) return;
        if (dlg) StartScan(dlg);
    });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallProbe)
