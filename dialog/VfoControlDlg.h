#pragma once
// The VFO control dialog: the program's only window. It owns everything the
// user sees and sets — tuning frequency and step, ten fixed frequencies with
// their scan flags, the band table, the tuning limits, the options, the clock
// trim and the band letter — as public fields that its handlers and the
// application object use by name. Handlers live in one source per group:
//   VfoControlDlg.cpp       template binding, data exchange, start-up, painting, port radios
//   FrequencyDisplay.cpp    the read-out
//   ManualTuning.cpp        slider, step radios, typed frequency, SendFrequency
//   BandSwitching.cpp       UP / DOWN
//   FixedFrequencies.cpp    recall radios and scanning
//   EepromProgramming.cpp   band, limit, configuration and clock-trim writes
//   CorrectionCalculator.cpp
//   MemoryRead.cpp          "Read from VFO"
//   DataFile.cpp            "Store to File" / "Read from File"
//   ReadoutTuning.cpp       wheel, clicks and keys on the read-out's digits

#include "framework/Dialog.h"

#include <QIcon>
#include <QString>

#include <array>

class CFrequencyReadout;

class CVfoControlDlg : public CDialog {
    Q_OBJECT

public:
    explicit CVfoControlDlg(QWidget* pParent = nullptr);
    ~CVfoControlDlg() override;

    // State, in the order the data exchange visits it.
    int m_nComPort = 0;     // 1..4 = COM1..COM4, anything else = none; set by the application
    int m_nScanIndex = 0;   // memory the scan recalled last, 1..10; 0 = ran past memory 10
    int m_nSliderBase = 0;  // Hz that slider position 0 stands for; negative near 0 Hz
    int m_nStep = 0;        // tuning step in Hz: 1, 100, 500, 1 000 or 25 000
    CSliderCtrl m_Slider;
    UINT m_nFrequency = 5000000;  // DDS frequency, Hz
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
    BOOL m_bSubI = 0;
    BOOL m_bSubJ = 0;
    BOOL m_bSubK = 0;
    BOOL m_bSubG = 0;
    BOOL m_bSubE = 0;
    BOOL m_bSubC = 0;
    BOOL m_bSubB = 0;
    UINT m_nCorrI = 0;
    UINT m_nCorrJ = 0;
    UINT m_nCorrK = 0;
    UINT m_nCorrG = 0;
    UINT m_nCorrE = 0;
    UINT m_nCorrC = 0;
    UINT m_nCorrB = 0;
    UINT m_nMinFreq = 10000;
    UINT m_nMaxFreq = 10000000;
    BOOL m_bSubH = 0;
    BOOL m_bSubA = 0;
    BOOL m_bSubF = 0;
    BOOL m_bSubD = 0;
    UINT m_nCorrH = 0;
    UINT m_nCorrA = 0;
    UINT m_nCorrF = 0;
    UINT m_nCorrD = 0;
    BOOL m_bPttGnd = 0;
    int m_byClockTrim = 0;  // only its low byte reaches the VFO
    UINT m_nVfo7MHz = 5500000;
    BOOL m_bVfoInvers = 1;
    BOOL m_bTrxSplit = 0;
    BOOL m_bTwoVfo = 0;
    QString m_strBand = QStringLiteral("0");  // "0" = no band, else "A".."K"
    QIcon m_hIcon;

    // Clamps the frequency to the tuning limits while a band is selected and
    // shows the frequency the transceiver is on.
    void ShowFrequency();
    // Sends m_nFrequency to the VFO; refuses anything above 12 MHz.
    void SendFrequency();
    const QIcon& OnQueryDragIcon() const { return m_hIcon; }
    // The text the read-out shows now.
    QString ReadoutText() const;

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
    static constexpr UINT kMaxTunedFrequency = 12000000;  // upper limit of every frequency set by hand

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnPaint() override;
    void OnTimer(UINT nIDEvent) override;
    bool OnNotify(int nID, Notify code) override;
    QWidget* CreateControl(const DlgItem& item) override;

private:
    void StopScanning();  // kill the scan timer, pop "Scan Selection" up (its field too)
    // The read-out's focus, its place in the tab order and its requests.
    void InstallReadoutTuning();

    CFrequencyReadout* m_pReadout = nullptr;
};

// "COM1".."COM4" for 1..4; nullptr for any other number.
const char* ComPortName(int n);

// The band table: one row per band A..K, index 0..10 in this order.
struct Band {
    char letter;
    int buttonId, corrId, subId;
    UINT CVfoControlDlg::*corr;
    BOOL CVfoControlDlg::*sub;
    UINT refInverted;  // calculator: added to the VFO frequency when "VFO invers" is set
    UINT refNormal;    // calculator: the VFO frequency is subtracted from it otherwise
};
extern const std::array<Band, 11> kBands;

// The band a band text names (exact, case-sensitive), or nullptr for "0" and
// for anything that is not a band.
const Band* FindBand(const QString& bandText);
inline int BandIndex(const Band& band) {
    return static_cast<int>(&band - kBands.data());
}

// The ten fixed frequencies, memory n at index n - 1.
struct Memory {
    int radioId, editId, scanId;
    UINT CVfoControlDlg::*frequency;
    BOOL CVfoControlDlg::*scan;
};
extern const std::array<Memory, 10> kMemories;
