#pragma once
// The VFO control dialog: the program's only window, a view of the core in
// vfo/. What the VFO holds (DDS frequency, band table, limits, PTT, mode,
// clock trim) is a VfoState, m_vfo, that the data exchange binds the controls
// to; what only the window has (step, slider origin, ten fixed frequencies
// with their scan flags, the calculator's inputs, the band letter as typed,
// the port number) are public fields its handlers and the application object
// use by name. The dialog is a client of the station (vfo/Station.h): its
// handlers call the station's operations, turn their results into message
// boxes, and show what the station reports, also what another client tuned.
// Its fields are its own copy, what the user typed; it tells the station the
// band table it works with, so that a client tunes by what the read-out
// shows. Handlers live in one source per group:
//   VfoControlDlg.cpp       template binding, data exchange, start-up, painting, port radios
//   PortAssignment.cpp      the device of each port radio, the link's state in the window
//   FrequencyDisplay.cpp    the read-out (its widget's sources: FrequencyReadout.h)
//   ManualTuning.cpp        slider, step radios, typed frequency, SendFrequency
//   BandSwitching.cpp       UP / DOWN
//   FixedFrequencies.cpp    recall radios and scanning
//   EepromProgramming.cpp   band, limit, configuration and clock-trim writes
//   CorrectionCalculator.cpp
//   MemoryRead.cpp          "Read from VFO"
//   DataFile.cpp            "Store to File" / "Read from File"
//   ReadoutTuning.cpp       wheel, clicks and keys on the read-out's digits

#include "dialog/StatusLine.h"
#include "framework/Dialog.h"
#include "framework/RepaintPace.h"
#include "vfo/FrequencyRule.h"
#include "vfo/Station.h"
#include "vfo/VfoLink.h"
#include "vfo/VfoState.h"

#include <QIcon>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class CFrequencyReadout;

class CVfoControlDlg : public CDialog {
    Q_OBJECT

public:
    // A client of station, which outlives it.
    explicit CVfoControlDlg(Station& station, QWidget* pParent = nullptr);
    // With a station of its own, for a window alone (tests, benchmarks).
    explicit CVfoControlDlg(QWidget* pParent = nullptr);
    ~CVfoControlDlg() override;

    // State, in the order the data exchange visits it.
    int m_nComPort = 0;     // 1..4 = COM1..COM4, anything else = none; set by the application
    int m_nScanIndex = 0;   // memory the scan recalled last, 1..10; 0 = ran past memory 10
    int m_nSliderBase = 0;  // Hz that slider position 0 stands for; negative near 0 Hz
    int m_nStep = 0;        // tuning step in Hz: 1, 100, 500, 1 000 or 25 000
    CSliderCtrl m_Slider;
    // The VFO as the dialog shows it: DDS frequency, band table, limits,
    // PTT, mode and clock trim. The controls bind to it.
    VfoState m_vfo;
    UINT m_FixedFrequ1 = 0;
    UINT m_FixedFrequ10 = 0;
    UINT m_FixedFrequ2 = 0;
    UINT m_FixedFrequ3 = 0;
    UINT m_FixedFrequ4 = 0;
    UINT m_FixedFrequ5 = 0;
    UINT m_FixedFrequ6 = 0;
    UINT m_FixedFrequ7 = 0;
    UINT m_FixedFrequ8 = 0;
    UINT m_FixedFrequ9 = 0;
    BOOL m_bScan1 = 0;
    BOOL m_bScan10 = 0;
    BOOL m_bScan2 = 0;
    BOOL m_bScan3 = 0;
    BOOL m_bScan4 = 0;
    BOOL m_bScan5 = 0;
    BOOL m_bScan6 = 0;
    BOOL m_bScan7 = 0;
    BOOL m_bScan8 = 0;
    BOOL m_bScan9 = 0;
    BOOL m_bScanSelection = 0;
    UINT m_nSpeed = 2000;  // scan period, ms
    UINT m_nVfo7MHz = 5500000;
    BOOL m_bVfoInvers = 1;
    QString m_strBand = QStringLiteral("0");  // "0" = no band, else "A".."K"
    QIcon m_hIcon;

    // The station the window works on; its link's reports show as message boxes.
    Station& GetStation() { return m_station; }
    const Station& GetStation() const { return m_station; }
    const VfoLink& Link() const { return m_station.Link(); }
    // The line under the template's controls, placed when the dialog is
    // initialised: the link's state (linkStateChanged), rig control's
    // switch and state.
    CStatusLine m_statusLine;

    // Clamps the frequency to the tuning limits while a band is selected and
    // shows the frequency the transceiver is on; vfoChanged tells of a new
    // frequency or band.
    void ShowFrequency();
    // The tuning limits hold for every band text but "0": a band, and also a
    // text that names none (which shows the DDS frequency, as "0" does).
    bool HoldsTuningLimits() const { return m_strBand != QLatin1String("0"); }
    // Sends the DDS frequency to the VFO (Station::TuneByHand); refuses
    // anything above 12 MHz. A frame the link refuses stops a running scan
    // before the user hears of it.
    void SendFrequency();
    // What became of a tuning by hand, told as SendFrequency tells it:
    // "Incorrect Frequency!" for a refused one (the scan stopped and the
    // controls read back first), else what became of its frame (Tell).
    void ShowTuning(const Station::HandTuning& tuning);
    // What became of a frame the window had the station send, told to the
    // user (the frequency or band the frame tuned is then the window's doing):
    // without a port (none chosen, its open failed, its device went away) the
    // user hears "ComPort not selected!", and why, once for every byte the
    // frame would have sent; a frame the line's backlog has no room for is
    // "COM Buffer Error!".
    SendStatus Tell(SendStatus status, const VfoFrame& frame);
    const QIcon& OnQueryDragIcon() const { return m_hIcon; }
    // The text the read-out shows now.
    QString ReadoutText() const;
    // The chosen port and what the link is doing with it, in a line of plain
    // text ("COM1: /dev/ttyUSB0 is open."); linkStateChanged tells each change.
    QString LinkStateText() const;

    // Handlers, bound in the message map.
    void OnComPort(int nID);
    // Opens the port that m_nComPort names; a number outside 1..4 opens nothing.
    void OpenChosenPort();
    void OnHScroll();
    void OnStep(int nID);
    void OnKillFocusFrequency();
    void OnConfirmFrequency();
    void OnBandUp();
    void OnBandDown();
    void OnScanSelection();
    void OnRecall(int nID);
    void OnWriteBand(int nID);
    void OnSendMinFreq();
    void OnSendMaxFreq();
    void OnSendConfig();
    void OnSendClockTrim();
    void OnCalculate();
    void OnReadFromVfo();
    void OnStoreToFile();
    void OnReadFromFile();
    // The read-out asks for its shown frequency to move by hertz.
    void OnReadoutStep(qint64 hertz);

    static constexpr UINT kScanTimer = 15;
    static constexpr UINT kMaxTunedFrequency = Station::kMaxTunedFrequency;  // of every frequency set by hand
    static constexpr int kMaxCorrection = 40000000;  // Hz either way, below zero kept modulo 2^32

signals:
    // The window shows another DDS frequency or band, whoever changed it: a
    // handler, the scan, a refused value clamped back, another client of the
    // station. vfo is the window's state as it is now; ReadoutFrequency(vfo)
    // is what the transceiver is on. Never from a paint.
    void vfoChanged(const VfoState& vfo);
    // The link's state changed: text is LinkStateText().
    void linkStateChanged(const QString& text);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnPaint() override;
    void OnTimer(UINT nIDEvent) override;
    bool OnNotify(int nID, Notify code) override;
    QWidget* CreateControl(const DlgItem& item) override;

private:
    void StopScanning();  // kill the scan timer, pop "Scan Selection" up (its field too)
    // The read-out drawn from the fields (the frequency clamped as ever),
    // telling no one: what a paint does.
    void DrawFrequency();
    // The station has changed: what another client tuned shows as after UP
    // or DOWN (the band and frequency edits follow, the user's half-typed
    // edits stay, no message box), and a scan another client started or
    // stopped runs or stops here; a frequency tuned stops a running scan.
    void OnStationChanged();
    bool StationTunedElsewhere() const;
    // The band table the user works with, for the station to tune by.
    void TellTable();
    // The memories, their scan boxes and the speed, as the fields hold them.
    void TellMemories();
    // Runs the scan on the window's timer, every periodMs, the station stepping.
    void RunScan(UINT periodMs);
    // Another client started or stopped the station's scan: the window runs
    // it, or stops its own.
    void FollowStationScan();
    // Whether the last save exchange took in all a scan runs on.
    bool TookInScan() const;
    // The read-out's focus, its place in the tab order and its requests.
    void InstallReadoutTuning();
    // The end of "Read from VFO": a whole image is shown, and the controls
    // take input again.
    void OnReadFinished(const ReadResult& result);

    std::unique_ptr<Station> m_ownStation;  // only for a window alone
    Station& m_station;
    // The station's DDS frequency and band as the window last made or showed them.
    std::uint32_t m_seenFrequency = 0;
    int m_seenBand = kNoBand;
    // The station's scan as the window last ran or stopped it.
    bool m_seenScanning = false;
    CFrequencyReadout* m_pReadout = nullptr;
    // The frequency and band vfoChanged told of last.
    std::uint32_t m_toldFrequency = VfoState{}.frequency;
    int m_toldBand = kNoBand;
    std::unique_ptr<QObject> m_pInputBlock;  // while a read waits: swallows the user's input
    // What another client tunes repaints at the screen's pace: a client may
    // tune far faster than a screen shows.
    RepaintPace m_tuneRepaints{this};
    // The box of a lost connection is open: a later loss shows in the status
    // line only, so an adapter that bounces leaves one box, not one a bounce.
    bool m_bLossShown = false;
};

// "COM1".."COM4" for 1..4; nullptr for any other number.
const char* ComPortName(int n);

// The band table's controls: one row per band A..K, index 0..10 in this
// order, the index into the state's band arrays.
struct Band {
    char letter;
    int buttonId, corrId, subId;
    UINT refInverted;  // calculator: added to the VFO frequency when "VFO invers" is set
    UINT refNormal;    // calculator: the VFO frequency is subtracted from it otherwise
};
extern const std::array<Band, 11> kBands;

// The band a band text names (exact, case-sensitive), or nullptr for "0" and
// for anything that is not a band.
const Band* FindBand(const QString& bandText);
// The band text of a band index 0 .. 10, or "0" for kNoBand.
QString BandText(int band);
inline int BandIndex(const Band& band) {
    return static_cast<int>(&band - kBands.data());
}
// The band index of a letter 'A' .. 'K'.
constexpr int BandOfLetter(char letter) {
    return letter - 'A';
}

// The ten fixed frequencies, memory n at index n - 1.
struct Memory {
    int radioId, editId, scanId;
    UINT CVfoControlDlg::*frequency;
    BOOL CVfoControlDlg::*scan;
};
extern const std::array<Memory, kMemoryCount> kMemories;
