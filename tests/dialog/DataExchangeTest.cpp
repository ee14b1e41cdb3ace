// Data exchange between the dialog's controls and its fields.

#include "dialog/VfoControlDlg.h"
#include "res/resource.h"
#include "tests/support/DialogFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>

namespace {

using DataExchange = DialogTest;

const QString kPositive = "Geben Sie bitte eine positive ganze Zahl ein.";
const QString kInteger = "Geben Sie bitte eine ganze Zahl ein.";
QString Range(const char* min, const char* max) {
    return QString("Geben Sie bitte eine ganze Zahl zwischen %1 und %2 ein.").arg(min, max);
}

// The unsigned fields the cases fill.
using UnsignedField = UINT* (*)(CVfoControlDlg&);
constexpr UnsignedField kFrequency = [](CVfoControlDlg& d) { return &d.m_vfo.frequency; };
constexpr UnsignedField kSpeed = [](CVfoControlDlg& d) { return &d.m_nSpeed; };
constexpr UnsignedField kMemory4 = [](CVfoControlDlg& d) { return &d.m_FixedFrequ4; };
constexpr UnsignedField kCorrectionC = [](CVfoControlDlg& d) {
    return &d.m_vfo.correction[BandOfLetter('C')];
};
constexpr UnsignedField kMinimum = [](CVfoControlDlg& d) { return &d.m_vfo.minFrequency; };
constexpr UnsignedField kMaximum = [](CVfoControlDlg& d) { return &d.m_vfo.maxFrequency; };
constexpr UnsignedField kVfo7MHz = [](CVfoControlDlg& d) { return &d.m_nVfo7MHz; };

struct FieldCase {
    int id;
    const char* text;
    QString message;  // empty: accepted
    UnsignedField field;
    UINT stored;  // what the field holds afterwards
};

TEST_F(DataExchange, UnsignedFieldsParseAndCheckTheirRanges) {
    const FieldCase cases[] = {
        {IDC_FREQUENCY, " 42 ", {}, kFrequency, 42},
        {IDC_FREQUENCY, "12000000", {}, kFrequency, 12000000},
        {IDC_FREQUENCY, "12000001", Range("0", "12000000"), kFrequency, 12000001},
        {IDC_FREQUENCY, "-1", Range("0", "12000000"), kFrequency, 4294967295u},
        {IDC_FREQUENCY, "", kPositive, kFrequency, 5000000},
        {IDC_FREQUENCY, "42abc", kPositive, kFrequency, 5000000},
        {IDC_FREQUENCY, "0x10", kPositive, kFrequency, 5000000},
        {IDC_SPEED, "99", Range("100", "10000"), kSpeed, 99},
        {IDC_SPEED, "100", {}, kSpeed, 100},
        {IDC_SPEED, "10000", {}, kSpeed, 10000},
        {IDC_SPEED, "10001", Range("100", "10000"), kSpeed, 10001},
        {IDC_FIXED_FREQU1 + 3, "20000000", Range("0", "12000000"), kMemory4, 20000000},
        // A correction is signed: below zero the field holds it modulo 2^32.
        {IDC_CORR_C, "40000000", {}, kCorrectionC, 40000000},
        {IDC_CORR_C, "40000001", Range("-40000000", "40000000"), kCorrectionC, 40000001},
        {IDC_CORR_C, "-40000000", {}, kCorrectionC, 0u - 40000000u},
        {IDC_CORR_C, "-40000001", Range("-40000000", "40000000"), kCorrectionC, 0u - 40000001u},
        {IDC_CORR_C, " -500000 ", {}, kCorrectionC, 4294467296u},
        {IDC_CORR_C, "4294467296", {}, kCorrectionC, 4294467296u},
        {IDC_CORR_C, "4294967295", {}, kCorrectionC, 4294967295u},
        {IDC_CORR_C, "4254967295", Range("-40000000", "40000000"), kCorrectionC, 4254967295u},
        {IDC_CORR_C, "4294967296", Range("-40000000", "40000000"), kCorrectionC, 0x7FFFFFFFu},
        {IDC_CORR_C, "1e6", kInteger, kCorrectionC, 0},
        {IDC_MIN_FREQ, "0", Range("1", "10000000"), kMinimum, 0},
        {IDC_MAX_FREQ, "3999999", Range("4000000", "12000000"), kMaximum, 3999999},
        {IDC_VFO_7MHZ, "9500001", Range("4000000", "9500000"), kVfo7MHz, 9500001},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " '" + c.text + "'");
        OpenDialog(1);
        messages.clear();
        Edit(c.id)->setText(c.text);
        const BOOL ok = dlg->UpdateData(TRUE);
        EXPECT_EQ(ok, c.message.isEmpty() ? TRUE : FALSE);
        EXPECT_EQ(messages.texts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
        EXPECT_EQ(*c.field(*dlg), c.stored);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(QApplication::focusWidget(), Edit(c.id)) << "the offending edit takes the focus";
            EXPECT_EQ(Edit(c.id)->selectedText(), Edit(c.id)->text()) << "with all its text selected";
        }
    }
}

TEST_F(DataExchange, ClockTrimIsSignedAndRangeChecked) {
    OpenDialog(1);
    const struct {
        const char* text;
        QString message;
        int stored;
    } cases[] = {
        {"255", {}, 255},      {"0", {}, 0}, {"256", Range("0", "255"), 256}, {"-1", Range("0", "255"), -1},
        {"abc", kInteger, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        messages.clear();
        Edit(IDC_CLOCK_TRIM)->setText(c.text);
        dlg->UpdateData(TRUE);
        EXPECT_EQ(messages.texts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
        EXPECT_EQ(dlg->m_vfo.clockTrim, c.stored);
    }
}

// A failed field ends the exchange: fields before it take their new values,
// fields after it keep their old ones.
TEST_F(DataExchange, FailureKeepsEarlierFieldsNewAndLaterFieldsOld) {
    OpenDialog(1);
    Edit(IDC_FREQUENCY)->setText("7050000");         // before the speed
    Edit(IDC_FIXED_FREQU1 + 9)->setText("3500000");  // memory 10, also before it
    Edit(IDC_SPEED)->setText("99");                  // fails
    Edit(IDC_CORR_C)->setText("1000");               // after it
    Edit(IDC_BAND)->setText("C");                    // last of all
    Button(IDC_PTT_GND)->setChecked(true);           // after it

    EXPECT_EQ(dlg->UpdateData(TRUE), FALSE);
    EXPECT_EQ(dlg->m_vfo.frequency, 7050000u);
    EXPECT_EQ(dlg->m_FixedFrequ10, 3500000u);
    EXPECT_EQ(dlg->m_nSpeed, 99u);
    EXPECT_EQ(dlg->m_vfo.correction[BandOfLetter('C')], 0u);
    EXPECT_EQ(dlg->m_vfo.pttToGround, 0);
    EXPECT_EQ(dlg->m_strBand, "0");
    EXPECT_EQ(messages.texts().size(), 1);
}

// What a failed save took in: every control before the refused one (edits,
// check boxes, radios alike), not the refused one, nothing after it. A
// success takes in every control it visits, and nothing else.
TEST_F(DataExchange, TellsWhichControlsTheLastSaveTookIn) {
    OpenDialog(1);
    Edit(IDC_CORR_G)->setText("40000001");  // exchanged after I, J, K and before E

    EXPECT_EQ(dlg->UpdateData(TRUE), FALSE);
    EXPECT_TRUE(dlg->TookIn({IDC_FREQUENCY, IDC_SCAN1, IDC_SPEED, IDC_SUB_G, IDC_CORR_I, IDC_CORR_K}));
    EXPECT_FALSE(dlg->TookIn({IDC_CORR_G}));
    EXPECT_FALSE(dlg->TookIn({IDC_FREQUENCY, IDC_CORR_E}));
    for (const int after : {IDC_CORR_E, IDC_CORR_B, IDC_MIN_FREQ, IDC_CORR_D, IDC_MODE_TWO_VFO, IDC_BAND})
        EXPECT_FALSE(dlg->TookIn({after})) << after;

    dlg->UpdateData(FALSE);  // a load exchange leaves the record of the save alone
    EXPECT_TRUE(dlg->TookIn({IDC_CORR_K}));

    Edit(IDC_CORR_G)->setText("-40000000");
    EXPECT_EQ(dlg->UpdateData(TRUE), TRUE);
    EXPECT_TRUE(dlg->TookIn({IDC_CORR_G, IDC_CORR_D, IDC_MODE_TWO_VFO, IDC_BAND}));
    EXPECT_FALSE(dlg->TookIn({IDC_READ_VFO})) << "a button is not exchanged";
}

TEST_F(DataExchange, SaveTakesChecksRadiosAndTheBandTextAsTheyAre) {
    OpenDialog(1);
    Button(IDC_SUB_K)->setChecked(true);
    Button(IDC_SCAN1 + 9)->setChecked(true);
    Edit(IDC_BAND)->setText(" k?");
    EXPECT_EQ(dlg->UpdateData(TRUE), TRUE);
    EXPECT_EQ(dlg->m_vfo.subtract[BandOfLetter('K')], 1);
    EXPECT_EQ(dlg->m_bScan10, 1);
    EXPECT_EQ(dlg->m_vfo.twoVfo, 1) << "the radio checked at start-up reaches its field";
    EXPECT_EQ(dlg->m_vfo.trxSplit, 0);
    EXPECT_EQ(dlg->m_bVfoInvers, 1);
    EXPECT_EQ(dlg->m_strBand, " k?");
}

TEST_F(DataExchange, LoadWritesPlainDecimalAndCheckStates) {
    OpenDialog(1);
    dlg->m_vfo.correction[BandOfLetter('C')] = 4294467296u;
    dlg->m_vfo.clockTrim = -5;
    dlg->m_vfo.subtract[BandOfLetter('A')] = 1;
    dlg->m_vfo.pttToGround = 7;  // not a check state: reset to 0
    dlg->m_strBand = "K";
    dlg->UpdateData(FALSE);
    EXPECT_EQ(Edit(IDC_CORR_C)->text(), "-500000") << "a correction shows as the signed number it means";
    EXPECT_EQ(Edit(IDC_CLOCK_TRIM)->text(), "-5");
    EXPECT_TRUE(Button(IDC_SUB_A)->isChecked());
    EXPECT_FALSE(Button(IDC_PTT_GND)->isChecked());
    EXPECT_EQ(dlg->m_vfo.pttToGround, 0);
    EXPECT_EQ(Edit(IDC_BAND)->text(), "K");
    EXPECT_TRUE(messages.texts().isEmpty());
}

}  // namespace
