#include "dialog/VfoControlDlg.h"

#include "dialog/FrequencyReadout.h"
#include "dialog/PortAssignment.h"
#include "res/Icon128.h"
#include "res/Template102.h"
#include "res/resource.h"
#include "vfo/BandRing.h"
#include "vfo/VfoCommands.h"

#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include <string_view>

const std::array<Band, 11> kBands = {{
    // letter, write button, correction edit, subtract box, calculator references
    {'A', IDC_WRITE_A, IDC_CORR_A, IDC_SUB_A, 1500000, 11500000},
    {'B', IDC_WRITE_B, IDC_CORR_B, IDC_SUB_B, 3500000, 13500000},
    {'C', IDC_WRITE_C, IDC_CORR_C, IDC_SUB_C, 7000000, 7000000},
    {'D', IDC_WRITE_D, IDC_CORR_D, IDC_SUB_D, 10000000, 10000000},
    {'E', IDC_WRITE_E, IDC_CORR_E, IDC_SUB_E, 14000000, 14000000},
    {'F', IDC_WRITE_F, IDC_CORR_F, IDC_SUB_F, 18000000, 18000000},
    {'G', IDC_WRITE_G, IDC_CORR_G, IDC_SUB_G, 21000000, 21000000},
    {'H', IDC_WRITE_H, IDC_CORR_H, IDC_SUB_H, 24500000, 24500000},
    {'I', IDC_WRITE_I, IDC_CORR_I, IDC_SUB_I, 28000000, 28000000},
    {'J', IDC_WRITE_J, IDC_CORR_J, IDC_SUB_J, 28500000, 28500000},
    {'K', IDC_WRITE_K, IDC_CORR_K, IDC_SUB_K, 29100000, 29000000},
}};

const std::array<Memory, kMemoryCount> kMemories = {{
    {IDC_RECALL1 + 0, IDC_FIXED_FREQU1 + 0, IDC_SCAN1 + 0, &CVfoControlDlg::m_FixedFrequ1,
     &CVfoControlDlg::m_bScan1},
    {IDC_RECALL1 + 1, IDC_FIXED_FREQU1 + 1, IDC_SCAN1 + 1, &CVfoControlDlg::m_FixedFrequ2,
     &CVfoControlDlg::m_bScan2},
    {IDC_RECALL1 + 2, IDC_FIXED_FREQU1 + 2, IDC_SCAN1 + 2, &CVfoControlDlg::m_FixedFrequ3,
     &CVfoControlDlg::m_bScan3},
    {IDC_RECALL1 + 3, IDC_FIXED_FREQU1 + 3, IDC_SCAN1 + 3, &CVfoControlDlg::m_FixedFrequ4,
     &CVfoControlDlg::m_bScan4},
    {IDC_RECALL1 + 4, IDC_FIXED_FREQU1 + 4, IDC_SCAN1 + 4, &CVfoControlDlg::m_FixedFrequ5,
     &CVfoControlDlg::m_bScan5},
    {IDC_RECALL1 + 5, IDC_FIXED_FREQU1 + 5, IDC_SCAN1 + 5, &CVfoControlDlg::m_FixedFrequ6,
     &CVfoControlDlg::m_bScan6},
    {IDC_RECALL1 + 6, IDC_FIXED_FREQU1 + 6, IDC_SCAN1 + 6, &CVfoControlDlg::m_FixedFrequ7,
     &CVfoControlDlg::m_bScan7},
    {IDC_RECALL1 + 7, IDC_FIXED_FREQU1 + 7, IDC_SCAN1 + 7, &CVfoControlDlg::m_FixedFrequ8,
     &CVfoControlDlg::m_bScan8},
    {IDC_RECALL1 + 8, IDC_FIXED_FREQU1 + 8, IDC_SCAN1 + 8, &CVfoControlDlg::m_FixedFrequ9,
     &CVfoControlDlg::m_bScan9},
    {IDC_RECALL1 + 9, IDC_FIXED_FREQU1 + 9, IDC_SCAN1 + 9, &CVfoControlDlg::m_FixedFrequ10,
     &CVfoControlDlg::m_bScan10},
}};

const Band* FindBand(const QString& bandText) {
    if (bandText.size() != 1) return nullptr;
    for (const Band& band : kBands)
        if (bandText[0] == QLatin1Char(band.letter)) return &band;
    return nullptr;
}

QString BandText(int band) {
    return QString(QLatin1Char(BandLetter(band)));
}

namespace {

using Entry = MessageMapEntry<CVfoControlDlg>;
using D = CVfoControlDlg;

const Entry kMessageMap[] = {
    Entry::On(Notify::HScroll, IDC_SLIDER, &D::OnHScroll),
    Entry::OnRange(Notify::Clicked, IDC_STEP_1KHZ, IDC_STEP_25KHZ, &D::OnStep),
    Entry::On(Notify::KillFocus, IDC_FREQUENCY, &D::OnKillFocusFrequency),
    Entry::On(Notify::Clicked, IDC_CONFIRM_FREQUENCY, &D::OnConfirmFrequency),
    Entry::OnRange(Notify::Clicked, IDC_COM1, IDC_COM4, &D::OnComPort),
    Entry::On(Notify::Clicked, IDC_SCAN_SELECTION, &D::OnScanSelection),
    Entry::OnRange(Notify::Clicked, IDC_RECALL1, IDC_RECALL1 + 9, &D::OnRecall),
    Entry::On(Notify::Clicked, IDC_BAND_DOWN, &D::OnBandDown),
    Entry::On(Notify::Clicked, IDC_BAND_UP, &D::OnBandUp),
    Entry::OnRange(Notify::Clicked, IDC_WRITE_A, IDC_WRITE_A, &D::OnWriteBand),
    Entry::OnRange(Notify::Clicked, IDC_WRITE_B, IDC_WRITE_B, &D::OnWriteBand),
    Entry::OnRange(Notify::Clicked, IDC_WRITE_C, IDC_WRITE_C, &D::OnWriteBand),
    Entry::OnRange(Notify::Clicked, IDC_WRITE_D, IDC_WRITE_D, &D::OnWriteBand),
    Entry::OnRange(Notify::Clicked, IDC_WRITE_E, IDC_WRITE_E, &D::OnWriteBand),
    Entry::OnRange(Notify::Clicked, IDC_WRITE_F, IDC_WRITE_F, &D::OnWriteBand),
    Entry::OnRange(Notify::Clicked, IDC_WRITE_G, IDC_WRITE_G, &D::OnWriteBand),
    Entry::OnRange(Notify::Clicked, IDC_WRITE_H, IDC_WRITE_H, &D::OnWriteBand),
    Entry::OnRange(Notify::Clicked, IDC_WRITE_I, IDC_WRITE_I, &D::OnWriteBand),
    Entry::OnRange(Notify::Clicked, IDC_WRITE_J, IDC_WRITE_J, &D::OnWriteBand),
    Entry::OnRange(Notify::Clicked, IDC_WRITE_K, IDC_WRITE_K, &D::OnWriteBand),
    Entry::On(Notify::Clicked, IDC_SEND_MIN, &D::OnSendMinFreq),
    Entry::On(Notify::Clicked, IDC_SEND_MAX, &D::OnSendMaxFreq),
    Entry::On(Notify::Clicked, IDC_SEND_CONFIG, &D::OnSendConfig),
    Entry::On(Notify::Clicked, IDC_SEND_CLOCK_TRIM, &D::OnSendClockTrim),
    Entry::On(Notify::Clicked, IDC_CALCULATE, &D::OnCalculate),
    Entry::On(Notify::Clicked, IDC_READ_VFO, &D::OnReadFromVfo),
    Entry::On(Notify::Clicked, IDC_STORE_FILE, &D::OnStoreToFile),
    Entry::On(Notify::Clicked, IDC_READ_FILE, &D::OnReadFromFile),
};

}  // namespace

CVfoControlDlg::CVfoControlDlg(QWidget* pParent) : CVfoControlDlg(*new Station, pParent) {
    m_ownStation.reset(&m_station);
}

CVfoControlDlg::CVfoControlDlg(Station& station, QWidget* pParent)
    : CDialog(VfoControlTemplate(), pParent), m_station(station) {
    // From memory: read from a file, even a resource, the icon would load
    // every image plugin first, the dearest step of the dialog's start.
    m_hIcon = QIcon(QPixmap(Icon128Xpm()));
    m_seenFrequency = m_station.State().frequency;
    m_seenBand = m_station.State().band;
    TellTable();
    connect(&m_station, &Station::changed, this, &CVfoControlDlg::OnStationChanged);
    // The serial link reports through the dialog's message boxes.
    connect(&m_station, &Station::reported, this, [this](const QString& text, const QString& detail) {
        const bool loss = text == QLatin1String(kMsgConnectionLost);
        if (loss && m_bLossShown) return;  // the status line has the news
        m_bLossShown = m_bLossShown || loss;
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION, detail);
        if (loss) m_bLossShown = false;
    });
    connect(this, &CVfoControlDlg::linkStateChanged, &m_statusLine, &CStatusLine::SetLinkText);
    connect(&m_station, &Station::readFinished, this, &CVfoControlDlg::OnReadFinished);
}

CVfoControlDlg::~CVfoControlDlg() {
    // The scan ends with the window whose timer keeps its time.
    if (m_seenScanning) m_station.StopScan();
}

bool CVfoControlDlg::OnNotify(int nID, Notify code) {
    return DispatchMessageMap(this, kMessageMap, nID, code);
}

QWidget* CVfoControlDlg::CreateControl(const DlgItem& item) {
    // The sunken white frame at the top is the frequency read-out.
    if (item.kind == DlgKind::Frame) return m_pReadout = new CFrequencyReadout(this);
    return CDialog::CreateControl(item);
}

void CVfoControlDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SLIDER, m_Slider);
    DDX_Text(pDX, IDC_FREQUENCY, m_vfo.frequency);
    DDV_MinMaxUInt(pDX, m_vfo.frequency, 0, kMaxTunedFrequency);
    DDX_Text(pDX, IDC_FIXED_FREQU1, m_FixedFrequ1);
    DDV_MinMaxUInt(pDX, m_FixedFrequ1, 0, kMaxTunedFrequency);
    DDX_Text(pDX, IDC_FIXED_FREQU1 + 9, m_FixedFrequ10);
    DDV_MinMaxUInt(pDX, m_FixedFrequ10, 0, kMaxTunedFrequency);
    for (int n = 2; n <= 9; ++n) {
        UINT& memory = this->*kMemories[n - 1].frequency;
        DDX_Text(pDX, kMemories[n - 1].editId, memory);
        DDV_MinMaxUInt(pDX, memory, 0, kMaxTunedFrequency);
    }
    DDX_Check(pDX, IDC_SCAN1, m_bScan1);
    DDX_Check(pDX, IDC_SCAN1 + 9, m_bScan10);
    for (int n = 2; n <= 9; ++n)
        DDX_Check(pDX, kMemories[n - 1].scanId, this->*kMemories[n - 1].scan);
    DDX_Check(pDX, IDC_SCAN_SELECTION, m_bScanSelection);
    DDX_Text(pDX, IDC_SPEED, m_nSpeed);
    DDV_MinMaxUInt(pDX, m_nSpeed, 100, 10000);
    // The band table in two runs, each its flags and then its corrections,
    // with the limits between them: the template's order.
    const auto bandRun = [this, pDX](std::string_view letters) {
        for (const char letter : letters) {
            const int b = BandOfLetter(letter);
            DDX_Check(pDX, kBands[b].subId, m_vfo.subtract[b]);
        }
        // A correction below zero is one the VFO adds modulo 2^32: what the
        // calculator gives band C for a VFO above 7 MHz in the normal sense.
        // The edit shows the negative number it stands for.
        for (const char letter : letters) {
            const int b = BandOfLetter(letter);
            DDX_TextWrapped(pDX, kBands[b].corrId, m_vfo.correction[b]);
            DDV_MinMaxWrapped(pDX, m_vfo.correction[b], -kMaxCorrection, kMaxCorrection);
        }
    };
    bandRun("IJKGECB");
    DDX_Text(pDX, IDC_MIN_FREQ, m_vfo.minFrequency);
    DDV_MinMaxUInt(pDX, m_vfo.minFrequency, 1, 10000000);
    DDX_Text(pDX, IDC_MAX_FREQ, m_vfo.maxFrequency);
    DDV_MinMaxUInt(pDX, m_vfo.maxFrequency, 4000000, kMaxTunedFrequency);
    bandRun("HAFD");
    DDX_Check(pDX, IDC_PTT_GND, m_vfo.pttToGround);
    DDX_Text(pDX, IDC_CLOCK_TRIM, m_vfo.clockTrim);
    DDV_MinMaxInt(pDX, m_vfo.clockTrim, 0, 255);
    DDX_Text(pDX, IDC_VFO_7MHZ, m_nVfo7MHz);
    DDV_MinMaxUInt(pDX, m_nVfo7MHz, 4000000, 9500000);
    DDX_Check(pDX, IDC_VFO_INVERS, m_bVfoInvers);
    DDX_Check(pDX, IDC_MODE_TRX_SPLIT, m_vfo.trxSplit);
    DDX_Check(pDX, IDC_MODE_TWO_VFO, m_vfo.twoVfo);
    DDX_Text(pDX, IDC_BAND, m_strBand);
    // Whatever the exchange took in or showed is the table the user works
    // with, and the memories and scan choice other clients recall and scan.
    TellTable();
    TellMemories();
}

void CVfoControlDlg::TellTable() {
    m_station.SetTable(m_vfo, HoldsTuningLimits());
}

BOOL CVfoControlDlg::OnInitDialog() {
    CDialog::OnInitDialog();

    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    // 401 positions; with the 25 kHz step and origin 0 the centre is 5 MHz.
    m_Slider.SetRange(0, 400, TRUE);
    m_Slider.SetPos(200);
    m_Slider.SetTicFreq(20);

    m_nSliderBase = 0;
    m_bScanSelection = 0;
    m_nStep = 25000;
    m_nScanIndex = 1;
    m_strBand = QStringLiteral("0");

    // "2 VFOs A/B Mode" is the mode at start. Its field is set with the radio:
    // were it left at 0 until some save exchange, the first load exchange
    // (a slider move, UP, DOWN) would clear the radio and leave no mode shown.
    CheckDlgButton(IDC_MODE_TWO_VFO, BST_CHECKED);
    m_vfo.twoVfo = 1;
    CheckDlgButton(IDC_STEP_25KHZ, BST_CHECKED);

    // The saved port's radio is checked whether or not the port opened.
    OpenChosenPort();
    if (ComPortName(m_nComPort)) CheckDlgButton(IDC_COM1 + m_nComPort - 1, BST_CHECKED);
    InstallPortAssignment(*this);
    InstallReadoutTuning();

    // The status line takes one more line below the template: the dialog grows.
    m_statusLine.SetLinkText(LinkStateText());  // the port opened above, before anyone listened
    SetBottomBar(&m_statusLine);
    return TRUE;
}

void CVfoControlDlg::OnPaint() {
    if (IsIconic()) {
        QPainter painter(this);
        const int cxIcon = style()->pixelMetric(QStyle::PM_LargeIconSize);
        const int cyIcon = cxIcon;
        const QRect rect = this->rect();
        const int x = (rect.width() - cxIcon + 1) / 2;
        const int y = (rect.height() - cyIcon + 1) / 2;
        m_hIcon.paint(&painter, x, y, cxIcon, cyIcon);
        return;
    }
    // Only drawn: a paint changes nothing of the station and tells no one.
    DrawFrequency();
    CDialog::OnPaint();
}

const char* ComPortName(int n) {
    static const char* const kNames[] = {"COM1", "COM2", "COM3", "COM4"};
    return n >= 1 && n <= 4 ? kNames[n - 1] : nullptr;
}

void CVfoControlDlg::OpenChosenPort() {
    if (const char* name = ComPortName(m_nComPort)) m_station.Open(QString::fromLatin1(name));
}

// The port radios: the choice is remembered whether or not the port opens;
// the radio checks itself.
void CVfoControlDlg::OnComPort(int nID) {
    m_nComPort = nID - IDC_COM1 + 1;
    OpenChosenPort();
}

SendStatus CVfoControlDlg::Tell(SendStatus status, const VfoFrame& frame) {
    // Before any box: a box runs the event loop, and the station's news of
    // this very change must not look like another client's. Only what the
    // frame itself tuned is the window's doing: a client may have tuned the
    // station just before, and the window has still to show that.
    const VfoState& now = m_station.State();
    if (frame == SetFrequencyFrame(now.frequency)) m_seenFrequency = now.frequency;
    if (frame == BandSelectFrame(now.band)) m_seenBand = now.band;
    if (status == SendStatus::Backlogged) {
        AfxMessageBox(QString::fromLatin1(kMsgComBufferError), MB_OK | MB_ICONEXCLAMATION,
                      QStringLiteral("The device takes no data: %1 bytes are waiting to be sent.")
                          .arg(Link().BytesWaiting()));
    }
    if (status == SendStatus::NoPortSelected || status == SendStatus::PortClosed) {
        for (std::size_t n = 0; n < frame.size(); ++n)
            AfxMessageBox(QString::fromLatin1(kMsgPortNotSelected), MB_OK | MB_ICONEXCLAMATION,
                          Link().NoPortDetail());
    }
    return status;
}

bool CVfoControlDlg::StationTunedElsewhere() const {
    const VfoState& now = m_station.State();
    return now.frequency != m_seenFrequency || now.band != m_seenBand;
}

void CVfoControlDlg::OnStationChanged() {
    FollowStationScan();
    if (!StationTunedElsewhere()) return;
    const VfoState& now = m_station.State();
    m_seenFrequency = now.frequency;
    m_seenBand = now.band;
    // A frequency tuned stops the station's scan, a band changed does not;
    // a scan the window runs without the station stops either way.
    if (!m_station.Scanning()) StopScanning();
    // The edits hold what the next exchange takes in: they must not bring the
    // old band or frequency back.
    const bool newBand = now.band != m_vfo.band;
    // A client may tune again before the screen shows this: see m_tuneRepaints.
    m_tuneRepaints.Changing(
        {m_pReadout, GetDlgItem(IDC_FREQUENCY), newBand ? GetDlgItem(IDC_BAND) : nullptr});
    if (newBand) {
        m_strBand = BandText(now.band);
        SetDlgItemText(IDC_BAND, m_strBand);
        TellTable();  // band "0" keeps no limits
    }
    m_vfo.frequency = now.frequency;
    ShowFrequency();
    SetDlgItemText(IDC_FREQUENCY, QString::number(m_vfo.frequency));
}

void CVfoControlDlg::StopScanning() {
    m_bScanSelection = 0;
    KillTimer(kScanTimer);
    CheckDlgButton(IDC_SCAN_SELECTION, BST_UNCHECKED);
    m_seenScanning = false;
    m_station.StopScan();
}
