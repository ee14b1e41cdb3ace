#pragma once
// What the web page needs of the station: what the window shows (the
// read-out, the band, the link, the fixed frequencies and the scan) and the
// operations of its controls. The station core implements it; the server calls
// it on the thread it lives on and never waits in it. Every operation goes
// through the core as the window's own control does: the same frames, the
// same limits, the same refusals.

#include <QString>

#include <array>
#include <cstdint>

// What a page shows, as the window shows it.
struct WebView {
    static constexpr int kMemories = 10;

    QString readout;  // the read-out's text as the window draws it: "   05.000.000 Hz "
    QString band;     // the band as the window shows it: "0" or "A" .. "K"
    QString link;     // the link's state as the status line words it
    std::array<std::uint32_t, kMemories> memories{};  // fixed frequencies 1 .. 10, DDS hertz
    bool scanning = false;

    bool operator==(const WebView& other) const {
        return readout == other.readout && band == other.band && link == other.link &&
               memories == other.memories && scanning == other.scanning;
    }
    bool operator!=(const WebView& other) const { return !(*this == other); }
};

class WebStation {
public:
    virtual ~WebStation() = default;

    virtual WebView View() const = 0;

    // Each operation returns an empty text when it was carried out, else the
    // message the window would show for it (nothing was sent then, unless the
    // window's control also sends before it refuses).

    // Tunes the shown frequency by count times weight hertz (a digit of the
    // read-out: 1, 10, .. 10 000 000), up for a positive count.
    virtual QString StepShown(std::uint32_t weight, int count) = 0;
    // Tunes so that the transceiver is on hz, as a frequency typed in.
    virtual QString SetTransceiverFrequency(std::uint32_t hz) = 0;
    virtual QString BandUp() = 0;
    virtual QString BandDown() = 0;
    // letter: 'A' .. 'K'.
    virtual QString SelectBand(char letter) = 0;
    // memory: 1 .. 10.
    virtual QString RecallMemory(int memory) = 0;
    virtual QString SetScan(bool on) = 0;
};
