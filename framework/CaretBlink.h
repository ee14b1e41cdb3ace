#pragma once
// The text caret blinks while the user works and stops blinking, shown
// steadily, once there has been no input for a while, as GTK desktops do.
// A caret left blinking wakes the program twice a second for as long as the
// window stays open.

// Installs the rule on the application (once; a second call changes the
// time-out). timeoutMs: how long after the last key, click, wheel turn or
// focus change the caret keeps blinking.
void StopCaretBlinkWhenIdle(int timeoutMs);

// The program's time-out: 10 s of an idle window, counted from the last
// input, then wake it at most about eight times.
inline constexpr int kCaretBlinkTimeoutMs = 3000;
