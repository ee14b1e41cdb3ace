#pragma once
// Network rig control as the application reaches it: through this table and
// the host below, so that the program needs no symbol of the server or of Qt
// Network, and the module none of the program's. Qt Network
// brings the Kerberos, proxy and resolver libraries with it, about 1.5 MB and
// a good part of a millisecond at every start, while a default start never
// listens. On Linux the server therefore lives in a module of its own,
// loaded the first time rig control is wanted: switched on in the window or
// the settings, or named on the command line. Builds without the module (the
// tests, Windows) link the same code into the program and find it here alike.

#include "remote/RigTarget.h"

#include <QString>
#include <QtGlobal>

struct RunOptions;

// What the status line says while rig control is off, loaded or not.
constexpr char kRigControlOffText[] = "off";
// Its settings group: Enabled (the window's switch), Address and Port.
constexpr char kRigControlSection[] = "RigControl";

// What rig control gets of the program: the station to tune, the settings
// and a place to show its state. Only virtual functions, called through the
// object's table: the module binds no symbol of the program, which exports
// none.
class RigControlHost {
public:
    RigControlHost() = default;
    virtual ~RigControlHost() = default;
    RigControlHost(const RigControlHost&) = delete;
    RigControlHost& operator=(const RigControlHost&) = delete;

    // The station, in a client's terms.
    virtual RigTarget& Target() = 0;
    // An entry of the settings group kRigControlSection, or fallback.
    virtual QString SettingText(const char* entry, const QString& fallback) = 0;
    virtual unsigned SettingNumber(const char* entry, int fallback) = 0;
    // Rig control's state: on or off, and the text beside the switch.
    virtual void ShowState(bool on, const QString& text) = 0;
};

// Rig control serving the station (app/RigControl.h).
class RigControlService {
public:
    RigControlService() = default;
    virtual ~RigControlService() = default;
    RigControlService(const RigControlService&) = delete;
    RigControlService& operator=(const RigControlService&) = delete;

    // False when it was to listen and could not (the host was shown why).
    virtual bool SetEnabled(bool on) = 0;
    virtual bool IsEnabled() const = 0;
    // Where it listens ("127.0.0.1:4532"), or empty while it does not.
    virtual QString ListeningAt() const = 0;
};

struct RigControlEntry {
    // Rig control for host, off, to listen where the settings and the
    // command line say; the caller owns it, and host outlives it.
    RigControlService* (*create)(RigControlHost& host, const RunOptions& options);
    // True when text is an address rig control may listen on.
    bool (*isListenAddress)(const QString& text);
};

// The table itself, on the rig-control side (app/RigControlEntry.cpp).
const RigControlEntry& RigControlTable();

// The table, loading the module the first time; nullptr when it cannot be
// had, with the reason in *error.
const RigControlEntry* RigControlEntryPoint(QString* error);
