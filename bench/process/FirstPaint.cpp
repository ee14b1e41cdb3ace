#include "bench/process/FirstPaint.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QMetaObject>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

class PaintWatch : public QObject {
public:
    explicit PaintWatch(std::function<void(QDialog*)> onFirstPaint)
        : m_onFirstPaint(std::move(onFirstPaint)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        // A message box at start-up is not the dialog: the run then hangs
        // until bench_process gives up on it and reports it.
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || !dialog->isWindow() || qobject_cast<QMessageBox*>(dialog)) return false;
        // This paint is still to be handled; the call queued now runs after it.
        qApp->removeEventFilter(this);
        QMetaObject::invokeMethod(
            dialog, [dialog, callback = m_onFirstPaint] { callback(dialog); }, Qt::QueuedConnection);
        deleteLater();
        return false;
    }

private:
    std::function<void(QDialog*)> m_onFirstPaint;
};

}  // namespace

BenchRun RequestedRun() {
    const char* run = std::getenv("VFO_BENCH_RUN");
    if (run && std::strcmp(run, "ready") == 0) return BenchRun::kReady;
    if (run && std::strcmp(run, "soak") == 0) return BenchRun::kSoak;
    return BenchRun::kStartup;
}

void WatchFirstPaint(std::function<void(QDialog*)> onFirstPaint) {
    qApp->installEventFilter(new PaintWatch(std::move(onFirstPaint)));
}

void EndLikeUser(QDialog* dialog) {
    dialog->close();
}

void Announce(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

bool HandleCommonRun(QDialog* dialog) {
    switch (RequestedRun()) {
        case BenchRun::kStartup:
            EndLikeUser(dialog);
            return true;
        case BenchRun::kReady:
            Announce("ready");
            return true;
        case BenchRun::kSoak:
            return false;
    }
    return false;
}
