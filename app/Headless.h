#pragma once
// vfocontrol --headless: the station and rig control without a window and
// without a display (a QCoreApplication: no platform plugin, no X, no
// Wayland), for a small computer beside the transceiver that other programs
// tune over the network. It reads the window's settings (the COM port, the
// ports' devices, where rig control listens), opens the port and follows its
// adapter. With no window to learn the band table from, the station reads
// the VFO's memory when the port opens and when the adapter comes back;
// until one read has succeeded, a client's frequency is answered but tuning
// by it is refused. After each such read the VFO is put back on the band and
// frequency last tuned (kept in the settings, group "Headless"). The fixed
// frequencies are the window's (StoredMemories).
//
// It prints one line on stdout once rig control listens, and one with the
// web page's address (its key in it where one is needed) once the page, when
// the settings or --web ask for it, is served; it logs to stderr one line for
// every change of what the window's status line would show (the link, rig
// control, the web page) and of the band table, and whatever the window
// would have said in a box. SIGTERM, SIGINT and SIGHUP end it with status 0, the
// band and frequency stored. A port or a rig control that cannot be had at
// start ends it with status 1, for a service manager to start it again, as
// does a web page asked for that cannot be served.
//
// It loads nothing of Qt Gui or Widgets (the window's module is never
// loaded): its settings are a profile of its own over the same store.

struct MemoryTable;
struct RunOptions;
class UserProfile;

int RunHeadless(int argc, char* argv[], const RunOptions& options);

// The fixed frequencies the window stored (app's store, its registry key
// set), for a client without the window to recall and scan. The window
// keeps neither the scan's choice nor its speed: no memory is chosen, at
// the speed the window starts with.
MemoryTable StoredMemories(UserProfile& app);
