// "Read from VFO": fetch the 64-byte EEPROM image and show it. The port is
// opened anew first, which gives the read fresh queues. Every whole image read
// is also kept on disk (archive/ImageArchive.h).

#include "dialog/VfoControlDlg.h"

#include "archive/ImageArchive.h"
#include "dialog/VfoLayouts.h"
#include "link/SerialLink.h"
#include "link/VfoCommands.h"

#include <QDir>

static_assert(kRxBlockSize == kImageLength && kImageLength == kRecordLength,
              "the memory-read reply is one whole EEPROM image");

namespace {

// A failure to keep it changes nothing else: the values read stay shown.
void KeepImage(const VfoRecord& image, const VfoRecord& dataFile) {
    const ImageArchive archive;
    const ArchiveResult kept = archive.Keep(image, dataFile);
    if (kept.outcome != ArchiveResult::Failed) return;
    AfxMessageBox(QStringLiteral("The memory image just read could not be kept in %1.")
                      .arg(QDir::toNativeSeparators(archive.Folder())),
                  MB_OK | MB_ICONEXCLAMATION,
                  kept.reason + QStringLiteral("\nThe values read are shown all the same."));
}

}  // namespace

void CVfoControlDlg::OnReadFromVfo() {
    UpdateData(TRUE);  // result ignored: a bad value elsewhere does not stop the read

    OpenChosenPort();  // anew: fresh queues for the reply
    SendByte(kCmdMemoryRead);
    int received = 0;
    const VfoRecord& image = ReceiveBlock(&received);

    // The link has told the user about a short or missing reply. Only a whole
    // image is shown: a part of one, padded with whatever an earlier read left
    // in the buffer, would overwrite the user's values with nonsense.
    const bool whole = received == kImageLength;
    if (whole) ReadRecord(kEepromImageLayout, image, *this);

    // Split and two-VFO mode are not in the image; they keep what the
    // exchange above took in.
    UpdateData(FALSE);

    // After the values show, so that a message about it stands in front of
    // them. The data file holds what the image decoded to.
    if (whole) KeepImage(image, WriteRecord(kDataFileLayout, *this));
}
