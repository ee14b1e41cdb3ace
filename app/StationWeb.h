#pragma once
// The web page's station (web/WebStation.h) over the station core: the page
// shows what the window shows, and each of its controls is the core's
// operation behind the window's own control, with the same frames, the same
// limits and the same refusals, refused in the window's words. What another
// client (the window, rig control, another page) changes shows through
// changed(), which the page's server listens to (WebServer::StationChanged).
// No widget and no network: the page's server is web/'s.

#include "web/WebStation.h"

#include <QObject>
#include <QString>

#include <cstdint>

class Station;

class StationWeb : public QObject, public WebStation {
    Q_OBJECT

public:
    // A client of station, which outlives it.
    explicit StationWeb(Station& station, QObject* parent = nullptr);

    WebView View() const override;

    // The read-out's digit of weight hertz turned count times: the shown
    // frequency moves, as on the window's read-out.
    QString StepShown(std::uint32_t weight, int count) override;
    // What the transceiver is to be on, typed: the band that reaches it (the
    // one selected while it does), as rig control tunes; a scan stops.
    QString SetTransceiverFrequency(std::uint32_t hz) override;
    QString BandUp() override;
    QString BandDown() override;
    // The band-select frame for the band, as UP and DOWN send it.
    QString SelectBand(char letter) override;
    // The memory's recall radio.
    QString RecallMemory(int memory) override;
    // "Scan Selection" pressed down or up; the scan runs on the station's
    // clock (or a window's, which takes it over).
    QString SetScan(bool on) override;

signals:
    // View() may show something new: from the event loop, never from inside
    // a call of a client (the server sends a page only what is new).
    void changed();

private:
    Station& m_station;
};
