#pragma once
// What a screen reader hears of the frequency read-out and sets through it:
// the shown frequency as a value, 0 .. 99 999 999 Hz in steps of 1 Hz, that
// it may set as a user's step would. Nothing where the text shows no
// frequency.

// Makes Qt's accessibility give every CFrequencyReadout that interface.
// Once is enough; later calls do nothing.
void InstallReadoutAccessibility();
