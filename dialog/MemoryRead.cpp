// "Read from VFO": fetch the 64-byte EEPROM image and show it. The port is
// opened anew first, which gives the read fresh queues.

#include "dialog/VfoControlDlg.h"

#include "link/SerialLink.h"
#include "vfo/VfoCommands.h"
#include "vfo/VfoLayouts.h"

static_assert(kRxBlockSize == kImageLength && kImageLength == kRecordLength,
              "the memory-read reply is one whole EEPROM image");

void CVfoControlDlg::OnReadFromVfo() {
    UpdateData(TRUE);  // result ignored: a bad value elsewhere does not stop the read

    OpenChosenPort();  // anew: fresh queues for the reply
    Send(MemoryReadFrame());
    int received = 0;
    const VfoRecord& image = ReceiveBlock(&received);

    // The link has told the user about a short or missing reply. Only a whole
    // image is shown: a part of one, padded with whatever an earlier read left
    // in the buffer, would overwrite the user's values with nonsense.
    if (received == kImageLength) ReadRecord(kEepromImageLayout, image, m_vfo);

    // Split and two-VFO mode are not in the image; they keep what the
    // exchange above took in.
    UpdateData(FALSE);
}
