#pragma once
// What the bench builds of the program and of the baseline share: the run
// they are asked for (VFO_BENCH_RUN in the environment, set by bench_process)
// and a watch that calls back once the dialog's first paint has been handled.
// Neither the program nor the baseline knows anything of this; the startup
// function of each bench build installs it.

#include <functional>

class QDialog;

enum class BenchRun {
    kStartup,  // close the dialog after its first paint, as a user would
    kReady,    // say "ready" on stdout after the first paint and stay open
    kSoak,     // start scanning after the first paint (program only)
};

BenchRun RequestedRun();

// Calls onFirstPaint with the dialog once its first QEvent::Paint has been
// delivered and handled (queued behind it, so the frame is complete).
void WatchFirstPaint(std::function<void(QDialog*)> onFirstPaint);

// The end of a start-up run, the same for program and baseline: the dialog's
// close box.
void EndLikeUser(QDialog* dialog);

// One line on stdout, flushed at once: bench_process waits for it.
void Announce(const char* line);

// The start-up and ready runs, identical for program and baseline. Returns
// false for a run the caller must handle itself.
bool HandleCommonRun(QDialog* dialog);
