#pragma once
// Radio buttons as screen readers and other accessibility clients see them.
// Ours are not auto-exclusive (their groups work as on Windows, see
// CRadioButton), and Qt reports a checkable button that is not
// auto-exclusive as a check box. Once installed, every radio button reports
// the radio-button role, whether it is checked, and an action that clicks it
// as a user would.

// Installs the interface for radio buttons; a second call does nothing. Call
// it before the first radio button is asked for its interface.
void InstallAccessibleRadioButtons();
