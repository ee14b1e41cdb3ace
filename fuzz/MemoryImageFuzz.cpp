// The memory-read reply: 64 bytes decoded with the EEPROM image layout into
// the dialog and shown, as "Read from VFO" does with a whole reply. Shorter
// inputs are padded with zeros, longer ones cut to 64 bytes.

#include "dialog/VfoControlDlg.h"
#include "dialog/VfoLayouts.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzDialog.h"
#include "res/resource.h"
#include "sim/VfoModel.h"

#include <algorithm>
#include <cstdint>

namespace {

// The image as the dialog would write it back: PTT and the add flags are
// 0 or 1 (only zero or not counts), the unused byte is 0.
VfoRecord Normalised(const VfoRecord& image) {
    VfoRecord record = image;
    record[51] = record[51] != 0 ? 1 : 0;
    for (int flag = 53; flag <= 63; ++flag)
        record[static_cast<std::size_t>(flag)] = record[static_cast<std::size_t>(flag)] != 0 ? 1 : 0;
    record[50] = 0;
    return record;
}

// The simulated VFO reads its EEPROM on its own; both must agree on every image.
void CheckAgreesWithTheVfo(const CVfoControlDlg& dlg, const VfoRecord& image) {
    vfosim::EepromImage eeprom{};
    std::copy(image.begin(), image.end(), eeprom.begin());
    const vfosim::VfoModel vfo(eeprom);
    for (const Band& band : kBands) {
        const int i = BandIndex(band);
        FUZZ_CHECK(dlg.*band.corr == vfo.Correction(i));
        FUZZ_CHECK((dlg.*band.sub != 0) == !vfo.Adds(i));
    }
    FUZZ_CHECK(dlg.m_nMinFreq == vfo.Minimum());
    FUZZ_CHECK(dlg.m_nMaxFreq == vfo.Maximum());
    FUZZ_CHECK((dlg.m_bPttGnd != 0) == (vfo.PttByte() == 0));
    FUZZ_CHECK(dlg.m_byClockTrim == vfo.ClockTrim());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    VfoRecord image{};
    std::copy(data, data + std::min(size, image.size()), image.begin());
    CVfoControlDlg& dlg = FuzzDialog();
    // Mode is not in the image: it keeps what it was.
    dlg.m_bTrxSplit = 1;
    dlg.m_bTwoVfo = 0;

    ReadRecord(kEepromImageLayout, image, dlg);
    dlg.UpdateData(FALSE);

    FUZZ_CHECK(dlg.m_bTrxSplit == 1 && dlg.m_bTwoVfo == 0);
    FUZZ_CHECK(WriteRecord(kEepromImageLayout, dlg) == Normalised(image));
    CheckAgreesWithTheVfo(dlg, image);
    FUZZ_CHECK(ControlsShowBandTable(dlg));
    FUZZ_CHECK(dlg.GetDlgItemText(IDC_CLOCK_TRIM) == QString::number(dlg.m_byClockTrim));
    FUZZ_CHECK(TakeFuzzMessages().empty());
    return 0;
}
