// Whatever lands in an edit — 10 000 characters, control characters pasted
// from elsewhere, numbers past 2^32 — "Exit" gives the designed result: the
// value taken in, or one clear message and the dialog stays open. Every edit
// of template 102 is tried with every text, through the real exchange.

#include "framework/NumberText.h"
#include "res/Template102.h"
#include "res/resource.h"
#include "tests/support/DialogFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using D = CVfoControlDlg;

constexpr UINT kUMax = std::numeric_limits<UINT>::max();
constexpr int kIMax = std::numeric_limits<int>::max();
constexpr int kIMin = std::numeric_limits<int>::min();

// An edit and the field its exchange fills: exactly one of the three.
template <class T>
using FieldOf = std::function<T*(D&)>;

struct EditField {
    int id;
    FieldOf<UINT> unsignedField;
    FieldOf<int> signedField;
    FieldOf<QString> textField;
    long long min = 0, max = 0;  // the range check after the number is read
    // The unsigned field holds a signed number modulo 2^32 (a correction).
    bool wrapped = false;
};

template <class T>
FieldOf<T> Field(T D::*member) {
    return [member](D& d) { return &(d.*member); };
}
template <class T>
FieldOf<T> VfoField(T VfoState::*member) {
    return [member](D& d) { return &(d.m_vfo.*member); };
}

std::vector<EditField> EveryEdit() {
    constexpr UINT kTuned = CVfoControlDlg::kMaxTunedFrequency;
    std::vector<EditField> edits{
        {IDC_FREQUENCY, VfoField(&VfoState::frequency), {}, {}, 0, kTuned},
        {IDC_SPEED, Field(&D::m_nSpeed), {}, {}, 100, 10000},
        {IDC_MIN_FREQ, VfoField(&VfoState::minFrequency), {}, {}, 1, 10000000},
        {IDC_MAX_FREQ, VfoField(&VfoState::maxFrequency), {}, {}, 4000000, kTuned},
        {IDC_VFO_7MHZ, Field(&D::m_nVfo7MHz), {}, {}, 4000000, 9500000},
        {IDC_CLOCK_TRIM, {}, VfoField(&VfoState::clockTrim), {}, 0, 255},
        {IDC_BAND, {}, {}, Field(&D::m_strBand)},
    };
    for (const Memory& memory : kMemories)
        edits.push_back({memory.editId, Field(memory.frequency), {}, {}, 0, kTuned});
    for (const Band& band : kBands) {
        const auto b = static_cast<std::size_t>(BandIndex(band));
        edits.push_back({band.corrId,
                         [b](D& d) { return &d.m_vfo.correction[b]; },
                         {},
                         {},
                         -D::kMaxCorrection,
                         D::kMaxCorrection,
                         true});
    }
    return edits;
}

struct HostileText {
    const char* name;
    QString text;
    // What the exchange reads from it as an unsigned and as a signed number
    // (nullopt: no number at all).
    std::optional<UINT> asUnsigned;
    std::optional<int> asSigned;
};

void PrintTo(const HostileText& c, std::ostream* os) {
    *os << c.name;
}

QString Repeated(int count, char c) {
    return QString(count, QLatin1Char(c));
}

const HostileText kTexts[] = {
    // Only the first 31 characters count: 31 nines saturate, and what follows
    // a number and 30 blanks is never looked at.
    {"TenThousandNines", Repeated(10000, '9'), kUMax, kIMax},
    {"FiveThenTenThousandCharactersOfJunk", "5" + Repeated(30, ' ') + Repeated(9969, 'x'), 5u, 5},
    {"TenThousandLetters", Repeated(10000, 'x'), std::nullopt, std::nullopt},
    {"TenThousandBlanks", Repeated(10000, ' '), std::nullopt, std::nullopt},
    // A tab is a blank; other control characters are not part of a number.
    {"TabsAround", "\t5\t", 5u, 5},
    {"Newline", "5\n", std::nullopt, std::nullopt},
    {"Nul", QString("5") + QChar(0) + "0", std::nullopt, std::nullopt},
    {"Del", "5\x7f", std::nullopt, std::nullopt},
    {"Esc",
     "\x1b"
     "5",
     std::nullopt, std::nullopt},
    // Past 32 bits a number saturates, whatever its sign on an unsigned field.
    {"TwoToThe32", "4294967296", kUMax, kIMax},
    {"TwentyNines", "99999999999999999999", kUMax, kIMax},
    {"MinusTwoToThe32MinusOne", "-4294967297", kUMax, kIMin},
};

// What "Exit" must give for one edit and one text.
struct Expected {
    QStringList messages;  // empty: the exchange took every field and the dialog ended
    std::optional<long long> number;
};

Expected Expect(const EditField& edit, const HostileText& text) {
    // A wrapped field reads these texts as a signed one does: none of them
    // is a number from 2^31 to 2^32 - 1, its unsigned spelling.
    const bool isUnsigned = edit.unsignedField != nullptr && !edit.wrapped;
    const std::optional<long long> number =
        isUnsigned ? (text.asUnsigned ? std::optional<long long>(*text.asUnsigned) : std::nullopt)
                   : (text.asSigned ? std::optional<long long>(*text.asSigned) : std::nullopt);
    if (!number) {
        return {{QString::fromLatin1(isUnsigned ? kMsgNotPositiveInteger : kMsgNotInteger)}, std::nullopt};
    }
    if (*number < edit.min || *number > edit.max)
        return {{QString::fromLatin1(kMsgOutOfRange).arg(edit.min).arg(edit.max)}, number};
    return {{}, number};
}

class HostileTextTest : public DialogTest, public ::testing::WithParamInterface<HostileText> {
protected:
    // As a paste from the clipboard puts it there: every character arrives.
    void PasteInto(int id, const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        QLineEdit* edit = Edit(id);
        edit->selectAll();
        edit->paste();
        ASSERT_EQ(edit->text(), text) << "the paste did not arrive whole";
    }

    long long Number(const EditField& edit) const {
        if (edit.wrapped) return static_cast<int>(*edit.unsignedField(*dlg));
        return edit.unsignedField ? static_cast<long long>(*edit.unsignedField(*dlg))
                                  : static_cast<long long>(*edit.signedField(*dlg));
    }
};

TEST_P(HostileTextTest, ExitTakesItInOrSaysWhyInEveryEdit) {
    const HostileText& text = GetParam();
    for (const EditField& edit : EveryEdit()) {
        SCOPED_TRACE("edit " + std::to_string(edit.id));
        OpenDialog();
        messages.clear();
        const long long before = edit.textField ? 0 : Number(edit);
        PasteInto(edit.id, text.text);

        Click(IDOK);

        if (edit.textField) {
            // The band letter is taken as typed: it names no band, and UP or
            // DOWN start again from "0".
            EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
            EXPECT_TRUE(dlg->IsEnded());
            EXPECT_EQ(*edit.textField(*dlg), text.text);
            continue;
        }
        const Expected expected = Expect(edit, text);
        EXPECT_EQ(messages.texts(), expected.messages);
        EXPECT_EQ(dlg->IsEnded(), expected.messages.isEmpty());
        // A text that is no number leaves the field as it was; a number out
        // of range is in the field, refused by the range check.
        EXPECT_EQ(Number(edit), expected.number.value_or(before));
        if (!dlg->IsEnded()) {
            EXPECT_EQ(Edit(edit.id)->text(), text.text) << "the edit keeps what it was given";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, HostileTextTest, ::testing::ValuesIn(kTexts),
                         [](const ::testing::TestParamInfo<HostileText>& info) {
                             return std::string(info.param.name);
                         });

// The table above must not miss an edit the template gains later.
TEST(HostileTextEdits, CoverEveryEditOfTheTemplate) {
    const std::vector<EditField> edits = EveryEdit();
    const DlgTemplate& t = VfoControlTemplate();
    int templateEdits = 0;
    for (std::size_t i = 0; i < t.count; ++i) {
        if (t.items[i].kind != DlgKind::Edit) continue;
        ++templateEdits;
        const int id = t.items[i].id;
        EXPECT_TRUE(std::any_of(edits.begin(), edits.end(), [id](const EditField& e) { return e.id == id; }))
            << "edit " << id << " is not tried";
    }
    EXPECT_EQ(static_cast<int>(edits.size()), templateEdits);
}

}  // namespace
