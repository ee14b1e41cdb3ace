// The read-out text: FormatReadout and ShownFrequency on any values, then the
// dialog's ShowFrequency with any band text.
//
// Input: frequency (4 bytes, little-endian), correction (4), flags (1: bit 0
// subtract, bit 1 bands A/B), minimum (4), maximum (4), then the band text
// as UTF-8. Missing bytes count as 0.

#include "dialog/VfoControlDlg.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzDialog.h"
#include "vfo/FrequencyRule.h"
#include "vfo/ReadoutText.h"

#include <QString>

#include <cstdint>
#include <string>

namespace {

class Input {
public:
    Input(const unsigned char* data, std::size_t size) : m_data(data), m_size(size) {}

    std::uint32_t Number(int bytes) {
        std::uint32_t value = 0;
        for (int n = 0; n < bytes; ++n)
            value |= std::uint32_t{Byte()} << (8 * n);
        return value;
    }
    std::uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    QString RestAsText() {
        const auto* rest = reinterpret_cast<const char*>(m_data + m_at);
        return QString::fromUtf8(rest, static_cast<qsizetype>(m_size - m_at));
    }

private:
    const unsigned char* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// "   dd.ddd.ddd Hz " or the part of it before the first missing digit: the
// read-out never shows more, and never anything but these characters.
void CheckShape(const std::string& readout) {
    const std::string pattern = "   dd.ddd.ddd Hz ";
    FUZZ_CHECK(readout.size() == pattern.size() || (readout.size() >= 3 && readout.size() <= 12));
    for (std::size_t i = 0; i < readout.size(); ++i)
        FUZZ_CHECK(pattern[i] == 'd' ? IsDigit(readout[i]) : readout[i] == pattern[i]);
    // A cut-off text stops where a digit would go (it may end on a dot).
    if (readout.size() < pattern.size()) FUZZ_CHECK(pattern[readout.size()] == 'd');
}

// The eight digits "dd.ddd.ddd" of value < 10^8.
std::string Expected(std::uint32_t value, bool zeroTensOfMegahertz) {
    std::string d = std::to_string(100000000u + value).substr(1);
    if (zeroTensOfMegahertz) d[0] = '0';
    return "   " + d.substr(0, 2) + "." + d.substr(2, 3) + "." + d.substr(5, 3) + " Hz ";
}

void CheckText(std::uint32_t shown, bool zeroTens) {
    const std::string readout = FormatReadout(shown, zeroTens);
    CheckShape(readout);
    if (shown < 100000000u) FUZZ_CHECK(readout == Expected(shown, zeroTens));
    // Up to 899 999 999 a value shows its last eight digits.
    if (shown <= 899999999u) FUZZ_CHECK(readout == FormatReadout(shown % 100000000u, zeroTens));
}

bool NamesBand(const QString& text) {
    return text.size() == 1 && text[0] >= QLatin1Char('A') && text[0] <= QLatin1Char('K');
}

// What the dialog shows for a band text, with every band's correction and
// sense set alike so that whichever band the text names has them.
void CheckDialog(std::uint32_t frequency, std::uint32_t correction, bool subtract, std::uint32_t minimum,
                 std::uint32_t maximum, const QString& bandText) {
    CVfoControlDlg& dlg = FuzzDialog();
    for (const Band& band : kBands) {
        dlg.m_vfo.correction[BandIndex(band)] = correction;
        dlg.m_vfo.subtract[BandIndex(band)] = subtract ? 1 : 0;
    }
    dlg.m_vfo.frequency = frequency;
    dlg.m_vfo.minFrequency = minimum;
    dlg.m_vfo.maxFrequency = maximum;
    dlg.m_strBand = bandText;

    dlg.ShowFrequency();

    const std::string readout = dlg.ReadoutText().toStdString();
    CheckShape(readout);
    const UINT tuned = dlg.m_vfo.frequency;
    if (bandText == QLatin1String("0")) {
        FUZZ_CHECK(tuned == frequency);
    } else if (minimum <= maximum) {
        FUZZ_CHECK(tuned >= minimum && tuned <= maximum);
        if (frequency >= minimum && frequency <= maximum) FUZZ_CHECK(tuned == frequency);
    }
    // A text that names no band shows the DDS frequency, as band "0" does.
    if (NamesBand(bandText)) {
        const bool aOrB = bandText[0] == QLatin1Char('A') || bandText[0] == QLatin1Char('B');
        FUZZ_CHECK(readout == FormatReadout(ShownFrequency(tuned, correction, subtract), aOrB));
    } else {
        FUZZ_CHECK(readout == FormatReadout(tuned, false));
    }
    FUZZ_CHECK(TakeFuzzMessages().empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    Input in(data, size);
    const std::uint32_t frequency = in.Number(4);
    const std::uint32_t correction = in.Number(4);
    const std::uint8_t flags = in.Byte();
    const bool subtract = (flags & 1) != 0;
    const bool zeroTens = (flags & 2) != 0;
    const std::uint32_t minimum = in.Number(4);
    const std::uint32_t maximum = in.Number(4);
    const QString bandText = in.RestAsText();

    CheckText(ShownFrequency(frequency, correction, subtract), zeroTens);
    CheckText(frequency, zeroTens);
    CheckDialog(frequency, correction, subtract, minimum, maximum, bandText);
    return 0;
}
