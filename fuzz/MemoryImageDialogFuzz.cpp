// The memory-read reply as the dialog shows it: decoded into the dialog's
// state and shown by a load exchange, as "Read from VFO" does with a whole
// reply. The decoding itself is fuzzed through the core alone in
// MemoryImageFuzz.cpp; this target checks what the controls show.

#include "dialog/VfoControlDlg.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzDialog.h"
#include "res/resource.h"
#include "vfo/VfoLayouts.h"

#include <algorithm>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    VfoRecord image{};
    std::copy(data, data + std::min(size, image.size()), image.begin());
    CVfoControlDlg& dlg = FuzzDialog();
    // Mode is not in the image: it keeps what it was.
    dlg.m_vfo.trxSplit = 1;
    dlg.m_vfo.twoVfo = 0;

    ReadRecord(kEepromImageLayout, image, dlg.m_vfo);
    dlg.UpdateData(FALSE);

    FUZZ_CHECK(dlg.m_vfo.trxSplit == 1 && dlg.m_vfo.twoVfo == 0);
    FUZZ_CHECK(ControlsShowBandTable(dlg));
    FUZZ_CHECK(dlg.GetDlgItemText(IDC_CLOCK_TRIM) == QString::number(dlg.m_vfo.clockTrim));
    FUZZ_CHECK(TakeFuzzMessages().empty());
    return 0;
}
