#pragma once
// Network rig control as the application reaches it: through this table, so
// that the program needs no symbol of the server or of Qt Network. Qt Network
// brings the Kerberos, proxy and resolver libraries with it, about 1.5 MB and
// a good part of a millisecond at every start, while a default start never
// listens. On Linux the server therefore lives in a module of its own,
// loaded the first time rig control is wanted: switched on in the window or
// the settings, or named on the command line. Builds without the module (the
// tests, Windows) link the same code into the program and find it here alike.

#include <QString>
#include <QtGlobal>

class CVfoControlDlg;
class CWinApp;
struct RunOptions;

// What the status line says while rig control is off, loaded or not.
constexpr char kRigControlOffText[] = "off";
// Its settings group: Enabled (the window's switch), Address and Port.
constexpr char kRigControlSection[] = "RigControl";

// Rig control serving the running dialog (app/RigControl.h).
class RigControlService {
public:
    RigControlService() = default;
    virtual ~RigControlService() = default;
    RigControlService(const RigControlService&) = delete;
    RigControlService& operator=(const RigControlService&) = delete;

    virtual bool SetEnabled(bool on) = 0;
    virtual bool IsEnabled() const = 0;
    virtual bool IsSwitchedInWindow() const = 0;
};

struct RigControlEntry {
    // Rig control for the dialog, off, to listen where the settings and the
    // command line say; the caller owns it.
    RigControlService* (*create)(CVfoControlDlg& dlg, CWinApp& app, const RunOptions& options);
    // True when text is an address rig control may listen on.
    bool (*isListenAddress)(const QString& text);
};

// The table itself, on the rig-control side (app/RigControlEntry.cpp).
const RigControlEntry& RigControlTable();

// The table, loading the module the first time; nullptr when it cannot be
// had, with the reason in *error.
const RigControlEntry* RigControlEntryPoint(QString* error);
