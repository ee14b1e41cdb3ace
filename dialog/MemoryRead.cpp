// "Read from VFO": fetch the 64-byte EEPROM image and show it. The port is
// chosen anew first (its device may have been assigned since): the device
// held stays open with stale input dropped, and the frames still waiting for
// it go out ahead of the request. The reply is awaited
// from the event loop, so the window keeps painting; until it is in, the
// window takes no input (not even a close: the user closes once the read has
// ended) and the scan timer's ticks pass, so no frame cuts into the read. An
// end the system asks for meanwhile (a signal) waits for the read too, and
// follows as soon as it has ended. Every whole image read is also kept on
// disk (archive/ImageArchive.h).

#include "dialog/VfoControlDlg.h"

#include "archive/ImageArchive.h"
#include "vfo/VfoCommands.h"
#include "vfo/VfoLayouts.h"

#include <QApplication>
#include <QDir>
#include <QEvent>

#include <algorithm>
#include <array>

namespace {

// What the user does to a window: none of it reaches the dialog while a read
// waits. Painting, timers and the link's own events go on.
constexpr std::array kUserInput = {
    QEvent::MouseButtonPress,
    QEvent::MouseButtonRelease,
    QEvent::MouseButtonDblClick,
    QEvent::Wheel,
    QEvent::KeyPress,
    QEvent::KeyRelease,
    QEvent::ShortcutOverride,
    QEvent::Shortcut,
    QEvent::ContextMenu,
    QEvent::TouchBegin,
    QEvent::TouchUpdate,
    QEvent::TouchEnd,
    QEvent::Close,
};

// Swallows the user's input to a window and its controls, and holds back
// the dialog's end, for as long as it lives. Not a disabled window:
// disabling would move the focus, and a focus leaving the frequency edit
// sends a frame. A window of its own over it (the message box that tells how
// the read ended) takes input as ever.
class InputBlock : public QObject {
public:
    explicit InputBlock(CDialog* window) : m_window(window), m_endHold(*window) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (std::find(kUserInput.begin(), kUserInput.end(), event->type()) == kUserInput.end()) return false;
        for (const QObject* o = watched; o; o = o->parent()) {
            if (o == m_window) {
                // A close event comes accepted: swallowed as it is, it would
                // still close the window (Alt+F4, the close box) and end the
                // program under the read. Refused, the window stays.
                if (event->type() == QEvent::Close) event->ignore();
                return true;
            }
            if (o->isWidgetType() && static_cast<const QWidget*>(o)->isWindow()) return false;
        }
        return false;
    }

private:
    QWidget* m_window;
    CDialog::EndHold m_endHold;
};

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
    // One read at a time: while one waits the controls take no input.
    if (Link().IsReading()) return;
    UpdateData(TRUE);  // result ignored: a bad value elsewhere does not stop the read

    OpenChosenPort();  // anew: no stale input taken for the reply
    Tell(m_station.RequestMemory(), MemoryReadFrame());
    m_pInputBlock = std::make_unique<InputBlock>(this);
    m_station.StartRead();  // OnReadFinished follows, at once when the read cannot start
}

void CVfoControlDlg::OnReadFinished(const ReadResult& result) {
    m_pInputBlock.reset();

    // The link has told the user about a short or missing reply. Only a whole
    // image is shown: a part of one, padded with whatever an earlier read left
    // in the buffer, would overwrite the user's values with nonsense.
    const bool whole = result.status == ReadStatus::Complete;
    if (whole) ReadRecord(kEepromImageLayout, result.block, m_vfo);

    // Split and two-VFO mode are not in the image; they keep what the
    // exchange above took in.
    UpdateData(FALSE);

    // After the values show, so that a message about it stands in front of
    // them. The data file holds what the image decoded to.
    if (whole) KeepImage(result.block, WriteRecord(kDataFileLayout, m_vfo));
}
