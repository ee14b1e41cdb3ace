#pragma once
// The fixture of every dialog test: a private settings store, message boxes
// recorded instead of shown, and a simulated VFO on a pseudo-terminal that
// COM1 points at. OpenDialog() brings up the real dialog offscreen, as the
// program does at start-up, so COM1 is opened on the simulator.
//
//   TEST_F(DialogTest, Something) {
//       OpenDialog();
//       Click(IDC_BAND_UP);
//       EXPECT_EQ(TakeBytes(2), Bytes({0x5A, 0}));
//   }

#include "dialog/VfoControlDlg.h"
#include "framework/Afx.h"
#include "framework/Dialog.h"
#include "res/resource.h"
#include "sim/PtyVfo.h"
#include "tests/support/TestSupport.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

class QAbstractButton;
class QLineEdit;
class QSlider;

using Bytes = std::vector<std::uint8_t>;

// The band table and the tuning limits, band A first: what a ".vfo" file
// holds, and what a memory read fills besides PTT and clock trim.
struct BandTable {
    std::array<UINT, 11> corr{};
    std::array<int, 11> sub{};
    UINT minFreq = 0;
    UINT maxFreq = 0;

    bool operator==(const BandTable& o) const {
        return corr == o.corr && sub == o.sub && minFreq == o.minFreq && maxFreq == o.maxFreq;
    }
};

// The set-frequency frame as the VFO expects it, spelled out here rather
// than taken from the encoder, so that the tests catch the encoder's mistakes.
inline Bytes FrequencyFrame(UINT hz) {
    return {0x55, static_cast<std::uint8_t>(hz >> 16), static_cast<std::uint8_t>(hz >> 8),
            static_cast<std::uint8_t>(hz)};
}

// The memory-write frame of band index 0 .. 10, spelled out likewise: "V",
// the address 5 x index (+128 when the band adds), the correction low byte first.
inline Bytes BandFrame(int index, UINT correction, bool subtract) {
    const auto address = static_cast<std::uint8_t>(5 * index + (subtract ? 0 : 128));
    return {0x56,
            address,
            static_cast<std::uint8_t>(correction),
            static_cast<std::uint8_t>(correction >> 8),
            static_cast<std::uint8_t>(correction >> 16),
            static_cast<std::uint8_t>(correction >> 24)};
}

// The message that refuses a number outside min .. max.
inline QString RangeMessage(qint64 min, qint64 max) {
    return QString::fromLatin1(kMsgOutOfRange).arg(min).arg(max);
}
// The one that refuses a correction: it may lie below zero.
inline QString CorrectionRangeMessage() {
    return RangeMessage(-CVfoControlDlg::kMaxCorrection, CVfoControlDlg::kMaxCorrection);
}

inline void PrintTo(const BandTable& t, std::ostream* os) {
    for (std::size_t i = 0; i < t.corr.size(); ++i)
        *os << static_cast<char>('A' + i) << '=' << t.corr[i] << (t.sub[i] ? "-" : "+") << ' ';
    *os << "min=" << t.minFreq << " max=" << t.maxFreq;
}

// Records every message box instead of showing it; each is answered with OK
// at once. onMessage, when set, runs inside the "box" (as a nested handler would).
class MessageBoxRecorder {
public:
    MessageBoxRecorder();
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    QStringList texts() const;
    void clear() { requests.clear(); }

    std::vector<MessageBoxRequest> requests;
    std::function<void(const MessageBoxRequest&)> onMessage;

private:
    MessageBoxHandler m_previous;
};

// Counts the ticks of the dialog's scanning timer as they are delivered;
// onTick, when set, runs before each tick is handled.
class ScanTickCounter : public QObject {
public:
    explicit ScanTickCounter(CVfoControlDlg& dlg);
    int ticks = 0;
    std::function<void()> onTick;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CVfoControlDlg& m_dlg;
};

class DialogTest : public ::testing::Test {
protected:
    DialogTest();
    ~DialogTest() override;

    // Constructs the dialog with the given port number (as the application
    // would load it), runs its initialisation and shows it, active.
    CVfoControlDlg& OpenDialog(int comPort = 1);

    QWidget* Control(int id) const;
    QLineEdit* Edit(int id) const;
    QAbstractButton* Button(int id) const;
    QSlider* Slider() const;

    // A real mouse click on the control (focus moves as with a user's click).
    void Click(int id);
    // "Read from VFO" clicked, and its reply awaited (or its time-outs).
    void ReadFromVfo();
    // Gives the edit the focus and replaces its text, as typing would; the
    // edit keeps the focus.
    void TypeInto(int id, const QString& text);

    // The band table and the tuning limits into any struct with members
    // corr[11], sub[11], minFreq and maxFreq (band A first): as the fields
    // hold them, or as the controls show them.
    template <class Table>
    void BandTableFromFields(Table& t) const {
        for (const Band& band : kBands) {
            const auto i = static_cast<std::size_t>(BandIndex(band));
            t.corr[i] = dlg->m_vfo.correction[BandIndex(band)];
            t.sub[i] = dlg->m_vfo.subtract[BandIndex(band)];
        }
        t.minFreq = dlg->m_vfo.minFrequency;
        t.maxFreq = dlg->m_vfo.maxFrequency;
    }
    template <class Table>
    void BandTableFromControls(Table& t) const {
        for (const Band& band : kBands) {
            const auto i = static_cast<std::size_t>(BandIndex(band));
            // A correction shows as the signed number it stands for.
            t.corr[i] = static_cast<UINT>(ControlText(band.corrId).toInt());
            t.sub[i] = IsChecked(band.subId) ? 1 : 0;
        }
        t.minFreq = ControlText(IDC_MIN_FREQ).toUInt();
        t.maxFreq = ControlText(IDC_MAX_FREQ).toUInt();
    }
    // The band table as the fields hold it, and as the controls show it.
    BandTable FieldBandTable() const {
        BandTable t;
        BandTableFromFields(t);
        return t;
    }
    BandTable ShownBandTable() const {
        BandTable t;
        BandTableFromControls(t);
        return t;
    }
    // The other way: t into the fields (the controls are not touched).
    template <class Table>
    void BandTableToFields(const Table& t) {
        for (const Band& band : kBands) {
            const auto i = static_cast<std::size_t>(BandIndex(band));
            dlg->m_vfo.correction[BandIndex(band)] = t.corr[i];
            dlg->m_vfo.subtract[BandIndex(band)] = t.sub[i];
        }
        dlg->m_vfo.minFrequency = t.minFreq;
        dlg->m_vfo.maxFrequency = t.maxFreq;
    }
    QString ControlText(int id) const;
    bool IsChecked(int id) const;

    // Everything the user has set, one "name=value" line each: every field of
    // the dialog, the text of every edit, the state of every check box and
    // radio, and the slider. Two states compare as lists, so a difference
    // shows by name.
    QStringList State() const;

    // Waits until the VFO has received n more bytes than were taken so far
    // and returns exactly those n (fails the test on time-out).
    Bytes TakeBytes(std::size_t n);
    // True when no byte beyond those taken arrives while the event loop runs
    // for waitMs (for "sends nothing").
    bool NothingMoreSent(int waitMs = 200);

    SettingsSandbox settings;
    MessageBoxRecorder messages;
    vfosim::PtyVfo vfo;
    std::unique_ptr<CVfoControlDlg> dlg;

private:
    std::size_t m_taken = 0;
};

// The dialog with COM1 on a link, in a temporary folder, to the simulator's
// pty, as a /dev/serial/by-id path is to an adapter's node: a device plugged
// back in comes back under the same path.
class LinkedPortTest : public DialogTest {
protected:
    explicit LinkedPortTest(const QString& name);

    // The adapter plugged in again: a new device behind the same path.
    vfosim::PtyVfo& PlugBackIn();

    QTemporaryDir linkDir;
    const QString link;
    std::unique_ptr<vfosim::PtyVfo> back;
};
