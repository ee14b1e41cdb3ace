#include "framework/Dialog.h"

#include "framework/AccessibleRadio.h"
#include "framework/FontFaces.h"
#include "framework/NumberText.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <cmath>
#include <utility>

const char* const kMsgNotPositiveInteger = "Geben Sie bitte eine positive ganze Zahl ein.";
const char* const kMsgNotInteger = "Geben Sie bitte eine ganze Zahl ein.";
const char* const kMsgOutOfRange = "Geben Sie bitte eine ganze Zahl zwischen %1 und %2 ein.";

// Above a device pixel ratio of 1 the face is drawn at its size in device
// pixels, and what hinting does there does not scale: at 144 dpi a caption
// can run a few pixels wider than its width at 96 dpi, times 1.5.
int DrawnTextWidth(const QWidget* w, const QString& text) {
    const QFont& font = w->font();
    const int logical = QFontMetrics(font).horizontalAdvance(text);
    const qreal ratio = w->devicePixelRatioF();
    if (ratio <= 1.0) return logical;
    QFont device(font);
    device.setPixelSize(static_cast<int>(std::ceil(QFontInfo(font).pixelSize() * ratio)));
    const qreal drawn = QFontMetricsF(device).horizontalAdvance(text) / ratio;
    return std::max(logical, static_cast<int>(std::ceil(drawn)));
}

namespace {

// An automatic radio button as Windows has it: a click checks it and clears
// the other radios of its group; a click on a checked radio leaves it checked.
// Checking it from code touches no other radio. Accessibility clients still
// see a radio button (AccessibleRadio.h).
class CRadioButton : public QRadioButton {
public:
    CRadioButton(const QString& text, std::vector<QAbstractButton*>* group)
        : QRadioButton(text), m_group(group) {
        setAutoExclusive(false);
    }

protected:
    void nextCheckState() override {
        for (QAbstractButton* other : *m_group)
            if (other != this) other->setChecked(false);
        setChecked(true);
    }

private:
    std::vector<QAbstractButton*>* m_group;
};

bool IsTabStopKind(DlgKind kind) {
    switch (kind) {
        case DlgKind::Static:
        case DlgKind::GroupBox:
        case DlgKind::Frame:
        case DlgKind::Icon:
            return false;
        default:
            return true;
    }
}

QFont DialogFont(const DlgTemplate& t) {
    // The template's face first, then faces of the same build where it is missing.
    const QStringList wanted = {QString::fromLatin1(t.fontFace), QStringLiteral("Microsoft Sans Serif"),
                                QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                                QStringLiteral("Nimbus Sans")};
    // Qt asks fontconfig about every listed family that is not installed, at
    // every start, before it takes the first installed one; the template's
    // face never is on Linux. So the font names the first installed face
    // alone (the whole list where none is, for fontconfig to find a
    // substitute). The faces after it would only stand in for characters it
    // lacks, before the ones fontconfig finds for it; but naming them has Qt
    // ask fontconfig for that fallback list with the first text it measures,
    // where a face named alone asks only once a character is missing.
    const QString face = FirstInstalledFace(wanted);
    QFont font;
    if (face.isEmpty())
        font.setFamilies(wanted);
    else
        font.setFamily(face);
    // Where none is installed, a sans-serif face stands in, whatever the
    // font configuration says about unknown families.
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(t.fontPointSize);
    return font;
}

// The font's height is 8 dialog units: a label at least twice that high was
// laid out for several lines.
constexpr int kLineHeight = 8;
// Dialog units a caption keeps clear of the frame of the group box around it.
constexpr int kGroupBoxInset = 2;

// A label laid out for several lines: it wraps, and reaches down as far as
// its lines need in this font.
bool IsMultiLineLabel(const DlgItem& item) {
    return item.kind == DlgKind::Static && item.cy >= 2 * kLineHeight;
}

// How far a caption may take its control past the template's rectangle
// into free room: a one-line label, check box or radio button to the right,
// as its text runs; a push button to both sides, its text staying centred; a
// group box not at all.
enum class Growth { None, Right, BothSides };

// What a caption needs across, in pixels (0: nothing to fit), and how its
// control may grow for it.
struct CaptionFit {
    int width = 0;
    Growth growth = Growth::None;
};

// What a push button's style keeps clear around its caption, across: the
// caption is drawn inside its contents rectangle and cut at its ends.
int PushButtonPadding(const QWidget* w) {
    const auto* button = qobject_cast<const QPushButton*>(w);
    if (!button) return 0;
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.rect = QRect(0, 0, 1000, 100);
    const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    return option.rect.width() - contents.width();
}

CaptionFit MeasureCaption(const DlgItem& item, const QWidget* w) {
    if (!item.caption || !*item.caption) return {};
    const QString caption = QString::fromLatin1(item.caption);
    switch (item.kind) {
        case DlgKind::Static:
            if (IsMultiLineLabel(item)) return {};
            return {DrawnTextWidth(w, caption), Growth::Right};
        case DlgKind::CheckBox:
        case DlgKind::Radio: {
            // Its size hint has its box and the caption in logical pixels;
            // above 96 dpi the caption is drawn wider.
            const int drawnExcess =
                w->devicePixelRatioF() > 1.0
                    ? DrawnTextWidth(w, caption) - w->fontMetrics().horizontalAdvance(caption)
                    : 0;
            return {w->sizeHint().width() + drawnExcess, Growth::Right};
        }
        case DlgKind::PushButton:
        case DlgKind::PushLikeCheck:
            return {DrawnTextWidth(w, caption) + PushButtonPadding(w), Growth::BothSides};
        case DlgKind::GroupBox:
            return {DrawnTextWidth(w, caption) +
                        2 * w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w),
                    Growth::None};
        default:
            return {};
    }
}

bool MayGrowBothSides(const DlgItem& item) {
    return item.kind == DlgKind::PushButton || item.kind == DlgKind::PushLikeCheck;
}

bool Around(const DlgItem& box, const DlgItem& a) {
    return box.kind == DlgKind::GroupBox && box.x <= a.x && a.x < box.x + box.cx && box.y <= a.y &&
           a.y + a.cy <= box.y + box.cy;
}

bool SideBySide(const DlgItem& a, const DlgItem& b) {
    return b.y < a.y + a.cy && a.y < b.y + b.cy;
}

// The right end, in dialog units, up to which the caption of item i may run:
// the nearest control beside it, the frame of the group box around it or the
// dialog's edge, and never short of its own rectangle. Room a push button
// beside it may grow into too is shared: each has its half.
int RoomEnd(const DlgTemplate& t, std::size_t i) {
    const DlgItem& a = t.items[i];
    int end = t.cx;
    for (std::size_t j = 0; j < t.count; ++j) {
        const DlgItem& b = t.items[j];
        if (j == i) continue;
        if (b.kind == DlgKind::GroupBox) {
            if (Around(b, a)) end = std::min(end, b.x + b.cx - kGroupBoxInset);
        } else if (b.x > a.x && SideBySide(a, b)) {
            const int right = a.x + a.cx;
            end = std::min(end, MayGrowBothSides(b) && b.x > right ? (right + b.x) / 2 : b.x);
        }
    }
    return std::max(end, a.x + a.cx);
}

// The left end, as RoomEnd the right, for a push button. A control to its
// left that grows to the right shares the room between them.
int RoomStart(const DlgTemplate& t, std::size_t i) {
    const DlgItem& a = t.items[i];
    int start = 0;
    for (std::size_t j = 0; j < t.count; ++j) {
        const DlgItem& b = t.items[j];
        if (j == i) continue;
        if (Around(b, a)) {
            start = std::max(start, b.x + kGroupBoxInset);
        } else if (b.x < a.x && SideBySide(a, b)) {
            const int end = b.x + b.cx;
            const bool grows = b.kind != DlgKind::GroupBox && b.kind != DlgKind::Edit &&
                               b.kind != DlgKind::Frame && b.kind != DlgKind::Trackbar;
            start = std::max(start, grows && end < a.x ? (end + a.x + 1) / 2 : end);
        }
    }
    return std::min(start, a.x);
}

}  // namespace

// ---------------------------------------------------------------------------
// CDialog

CDialog::CDialog(const DlgTemplate& dlgTemplate, QWidget* pParentWnd)
    : QDialog(pParentWnd), m_template(dlgTemplate) {
    InstallAccessibleRadioButtons();
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QString::fromLatin1(m_template.title));
    const QFont dialogFont = DialogFont(m_template);
    // The program's other windows (message boxes, menus, tooltips) take the
    // dialog's face too, as a Windows program takes the system's. It also
    // spares a face: a line edit lays its text out in the application's font
    // before it takes its own, and that alone loaded a second face at start.
    QApplication::setFont(dialogFont);
    setFont(dialogFont);
    // The base units of the dialog font, measured as the Windows dialog
    // manager does: the mean width of the 52 letters, rounded, and the height.
    const QFontMetrics fm(font());
    const int letters =
        fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    m_baseUnits = QSize((letters / 26 + 1) / 2, fm.height());
    m_unitX16 = 16 * m_baseUnits.width();
    m_unitY16 = 16 * m_baseUnits.height();
}

CDialog::~CDialog() = default;

QRect CDialog::MapDialogRect(int x, int y, int cx, int cy) const {
    // Corners, not sizes, are rounded: controls that meet in the template
    // meet on screen and never overlap by a rounding.
    const auto mapX = [this](int v) { return (v * m_unitX16 + 32) / 64; };
    const auto mapY = [this](int v) { return (v * m_unitY16 + 64) / 128; };
    return QRect(QPoint(mapX(x), mapY(y)), QPoint(mapX(x + cx) - 1, mapY(y + cy) - 1));
}

QWidget* CDialog::CreateControl(const DlgItem& item) {
    const QString caption = QString::fromLatin1(item.caption ? item.caption : "");
    switch (item.kind) {
        case DlgKind::Static: {
            auto* label = new QLabel(caption, this);
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            return label;
        }
        case DlgKind::GroupBox:
            return new QGroupBox(caption, this);
        case DlgKind::Frame: {
            auto* frame = new QFrame(this);
            frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            frame->setAutoFillBackground(true);
            QPalette palette = frame->palette();
            palette.setColor(QPalette::Window, Qt::white);
            frame->setPalette(palette);
            return frame;
        }
        case DlgKind::Icon: {
            auto* label = new QLabel(this);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            m_iconControls.push_back(label);
            return label;
        }
        case DlgKind::Edit:
            return new QLineEdit(this);
        case DlgKind::PushButton: {
            auto* button = new QPushButton(caption, this);
            button->setAutoDefault(false);
            return button;
        }
        case DlgKind::CheckBox:
            return new QCheckBox(caption, this);
        case DlgKind::PushLikeCheck: {
            auto* button = new QPushButton(caption, this);
            button->setCheckable(true);
            button->setAutoDefault(false);
            return button;
        }
        case DlgKind::Radio: {
            if ((item.style & DS_GROUP) || m_radioGroups.empty())
                m_radioGroups.push_back(std::make_unique<std::vector<QAbstractButton*>>());
            auto* group = m_radioGroups.back().get();
            auto* radio = new CRadioButton(caption, group);
            radio->setParent(this);
            group->push_back(radio);
            return radio;
        }
        case DlgKind::Trackbar: {
            auto* slider = new QSlider(Qt::Horizontal, this);
            slider->setTickPosition(QSlider::TicksAbove);
            return slider;
        }
    }
    return nullptr;
}

void CDialog::BuildControls() {
    if (m_bBuilt) return;
    m_bBuilt = true;

    std::vector<QWidget*>& widgets = m_widgets;
    QWidget* previousTabStop = nullptr;
    for (std::size_t i = 0; i < m_template.count; ++i) {
        const DlgItem& item = m_template.items[i];
        QWidget* w = CreateControl(item);
        if (w->parentWidget() != this) w->setParent(this);
        widgets.push_back(w);
        w->setAccessibleName(
            QString::fromLatin1(item.description ? item.description : (item.caption ? item.caption : "")));
        const int id = item.id;
        if (id != IDC_STATIC) {
            w->setObjectName(QString::number(id));
            m_controls[id] = w;
        }

        if (!IsTabStopKind(item.kind)) {
            w->setFocusPolicy(Qt::NoFocus);
        } else if (item.style & DS_TABSTOP) {
            w->setFocusPolicy(Qt::StrongFocus);
            if (previousTabStop) QWidget::setTabOrder(previousTabStop, w);
            previousTabStop = w;
        } else {
            w->setFocusPolicy(Qt::ClickFocus);
        }

        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            connect(button, &QAbstractButton::clicked, this, [this, id] { SendNotify(id, Notify::Clicked); });
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            edit->installEventFilter(this);
        } else if (auto* slider = qobject_cast<QSlider*>(w)) {
            connect(slider, &QSlider::actionTriggered, this, [this, id] { SendNotify(id, Notify::HScroll); });
            connect(slider, &QSlider::sliderReleased, this, [this, id] { SendNotify(id, Notify::HScroll); });
        }
        // A control of a dialog not shown yet shows with it; shown one by one
        // now, each would be polished and laid out on its own first.
        if (isVisible()) w->show();
    }
    LayOutControls();
}

void CDialog::SetBottomBar(QWidget* bar) {
    m_pBottomBar = bar;
    bar->setParent(this);
    if (m_bBuilt) {
        // Mostly the controls stay where they are, and the bar goes below.
        const int barHeight = bar->sizeHint().height();
        if (FittingUnitY16(barHeight) == m_unitY16)
            PlaceBottomBar(barHeight);
        else
            LayOutControls();
    }
    bar->show();
}

int CDialog::FittingUnitY16(int barHeight) const {
    // The window, with its frame and the bar below, fits its screen's work
    // area: where it would not (a small screen at 144 dpi), the rows of
    // controls move closer, down to three quarters of their spacing.
    const int natural = 16 * m_baseUnits.height();
    const QScreen* s = screen();
    if (!s || m_template.cy <= 0) return natural;
    const int room = s->availableGeometry().height() - FrameHeight() - barHeight;
    const int naturalHeight = (m_template.cy * natural + 64) / 128;
    if (room <= 0 || naturalHeight <= room) return natural;
    return std::max(natural * 3 / 4, room * 128 / m_template.cy);
}

void CDialog::PlaceBottomBar(int barHeight) {
    const QSize client = MapDialogRect(0, 0, m_template.cx, m_template.cy).size();
    setFixedSize(client.width(), client.height() + barHeight);
    if (m_pBottomBar) m_pBottomBar->setGeometry(0, client.height(), client.width(), barHeight);
}

int CDialog::FrameHeight() const {
    // Shown once, the window knows its frame; before, the style's title bar
    // and a border above and below, as wide as Windows 10 has them.
    if (const int frame = frameGeometry().height() - geometry().height(); frame > 0 && isVisible())
        return frame;
    constexpr int kBorders = 2 * 4;
    return style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this) + kBorders;
}

void CDialog::LayOutControls() {
    m_unitX16 = 16 * m_baseUnits.width();
    const int naturalY16 = 16 * m_baseUnits.height();
    const int barHeight = m_pBottomBar ? m_pBottomBar->sizeHint().height() : 0;

    m_captions.clear();
    for (std::size_t i = 0; i < m_template.count; ++i) {
        const DlgItem& item = m_template.items[i];
        const CaptionFit fit = MeasureCaption(item, m_widgets[i]);
        if (fit.width <= 0) continue;
        Caption c{i, fit.width, item.x, item.x + item.cx, fit.growth == Growth::BothSides};
        if (fit.growth != Growth::None) c.roomEnd = RoomEnd(m_template, i);
        if (c.centred) c.roomStart = RoomStart(m_template, i);
        m_captions.push_back(c);
    }
    // Where a caption runs wider in this font than its room allows, the
    // horizontal unit grows, a sixteenth of a pixel at a time, until every
    // caption fits: the dialog widens evenly, no more than it must, rather
    // than any text being cut or running into its neighbour. Bounded, for a
    // caption the template leaves no room at all.
    const auto allFit = [this] {
        return std::all_of(m_captions.begin(), m_captions.end(), [this](const Caption& c) {
            return MapDialogRect(c.roomStart, 0, c.roomEnd - c.roomStart, 0).width() >= c.width;
        });
    };
    for (const int limit = 4 * m_unitX16; !allFit() && m_unitX16 < limit;)
        ++m_unitX16;

    // Rows moved closer to fit the screen come no closer than keeps every
    // control (lines of text keep their height) off its neighbours.
    for (m_unitY16 = FittingUnitY16(barHeight);; ++m_unitY16) {
        PlaceControls(barHeight);
        if (m_unitY16 >= naturalY16 || !ControlsOverlap()) break;
    }
}

void CDialog::PlaceControls(int barHeight) {
    const std::vector<QWidget*>& widgets = m_widgets;
    PlaceBottomBar(barHeight);
    for (std::size_t i = 0; i < m_template.count; ++i) {
        const DlgItem& item = m_template.items[i];
        QRect r = MapDialogRect(item.x, item.y, item.cx, item.cy);
        // A frame is drawn into in pixels (the read-out): it keeps its height.
        if (item.kind == DlgKind::Frame)
            r.setHeight(std::max(r.height(), (item.cy * m_baseUnits.height() + 4) / 8));
        widgets[i]->setGeometry(r);
    }
    for (const Caption& c : m_captions) {
        QWidget* w = widgets[c.item];
        if (auto* label = qobject_cast<QLabel*>(w)) label->setWordWrap(false);  // one line, as laid out
        if (c.width <= w->width()) continue;
        QRect r = w->geometry();
        if (c.centred) {
            // Centred as the template has it, as far as its room allows.
            const QRect room = MapDialogRect(c.roomStart, 0, c.roomEnd - c.roomStart, 0);
            const int left = r.center().x() - c.width / 2;
            r.moveLeft(std::clamp(left, room.left(), room.right() + 1 - c.width));
        }
        r.setWidth(c.width);
        w->setGeometry(r);
    }
    const int lineHeight = fontMetrics().height();
    for (std::size_t i = 0; i < m_template.count; ++i) {
        QWidget* w = widgets[i];
        const DlgItem& item = m_template.items[i];
        auto* label = qobject_cast<QLabel*>(w);
        // An icon shows whole, as a static icon control takes its image's size.
        if (label && item.kind == DlgKind::Icon) {
            const QSize icon =
                label->pixmap().isNull() ? QSize(32, 32) : label->pixmap().deviceIndependentSize().toSize();
            label->resize(label->size().expandedTo(icon));
            continue;
        }
        const bool text =
            item.kind == DlgKind::Static || item.kind == DlgKind::CheckBox || item.kind == DlgKind::Radio;
        if (!text || !item.caption || !*item.caption) continue;
        // A line of text is not cut at its foot.
        const int needed =
            label && IsMultiLineLabel(item) ? label->heightForWidth(label->width()) : lineHeight;
        if (needed > w->height()) w->resize(w->width(), needed);
    }
}

// Two controls overlap, or one reaches past the template's area (into the bar).
bool CDialog::ControlsOverlap() const {
    const QRect area(QPoint(0, 0), MapDialogRect(0, 0, m_template.cx, m_template.cy).size());
    std::vector<QRect> placed;
    for (std::size_t i = 0; i < m_template.count; ++i) {
        const QRect r = m_widgets[i]->geometry();
        if (!area.contains(r)) return true;
        if (m_template.items[i].kind != DlgKind::GroupBox) placed.push_back(r);
    }
    for (std::size_t i = 0; i < placed.size(); ++i)
        for (std::size_t j = i + 1; j < placed.size(); ++j)
            if (placed[i].intersects(placed[j])) return true;
    return false;
}

bool CDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        // A popup (an edit's context menu) or one of our own message boxes
        // takes the focus only for a moment; neither counts as leaving the edit.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && !AfxIsMessageBoxOpen()) {
            bool ok = false;
            const int id = watched->objectName().toInt(&ok);
            if (ok) SendNotify(id, Notify::KillFocus);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CDialog::SendNotify(int nID, Notify code) {
    if (m_bEnded || m_pendingEnd || m_nExchanging > 0) return;
    ++m_nNotifying;
    if (!OnNotify(nID, code) && code == Notify::Clicked) {
        if (nID == IDOK) OnOK();
        if (nID == IDCANCEL) OnCancel();
    }
    // The event behind the notification is not over yet: a click into another
    // edit goes on to focus that edit, and an edit's own focus loss ends by
    // clearing its selection and hiding its caret. The refused edit takes
    // the focus once all of that is done.
    if (--m_nNotifying == 0 && m_pRefusedEdit)
        QMetaObject::invokeMethod(this, &CDialog::FocusRefusedEditNow, Qt::QueuedConnection);
}

void CDialog::FocusRefusedEdit(QLineEdit* edit) {
    m_pRefusedEdit = edit;
    if (m_nNotifying == 0) FocusRefusedEditNow();
}

void CDialog::FocusRefusedEditNow() {
    QLineEdit* edit = m_pRefusedEdit;
    m_pRefusedEdit = nullptr;
    if (!edit || m_bEnded) return;
    ++m_nExchanging;  // still the exchange's move: the edit it leaves notifies nothing
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    --m_nExchanging;
}

void CDialog::Initialize() {
    BuildControls();
    if (!OnInitDialog()) return;
    // TRUE from OnInitDialog: the first tab stop in template order takes the focus.
    for (std::size_t i = 0; i < m_template.count; ++i) {
        QWidget* w = GetDlgItem(m_template.items[i].id);
        if (w && w->focusPolicy() == Qt::StrongFocus) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

BOOL CDialog::Create() {
    Initialize();
    show();
    return TRUE;
}

INT_PTR CDialog::DoModal() {
    if (AfxIsEnding()) return IDCANCEL;
    Initialize();
    if (!m_bEnded) exec();
    return m_nResult;
}

void CDialog::EndDialog(int nResult) {
    if (m_bEnded) return;
    for (auto& entry : m_timers)
        entry.second.stop();
    if (m_nEndHolds > 0) {
        // The first end asked for is the one that follows.
        if (!m_pendingEnd) m_pendingEnd = nResult;
        return;
    }
    m_bEnded = true;
    m_nResult = nResult;
    done(nResult);
    // done() closes the window through a close event, and an application's
    // event filter can refuse that (one that keeps the user from closing the
    // window). An ended dialog whose window stayed would never leave its
    // loop, and nothing could end it any more: hidden, it leaves the loop.
    if (isVisible()) hide();
}

CDialog::EndHold::EndHold(CDialog& dialog) : m_dialog(&dialog) {
    ++dialog.m_nEndHolds;
}

CDialog::EndHold::~EndHold() {
    if (m_dialog) m_dialog->ReleaseEnd();
}

void CDialog::ReleaseEnd() {
    if (--m_nEndHolds > 0 || !m_pendingEnd) return;
    // From the event loop: the hold is let go inside the wait's own
    // handlers, which finish first. A dialog destroyed meanwhile drops it.
    QMetaObject::invokeMethod(
        this, [this] { EndDialog(*m_pendingEnd); }, Qt::QueuedConnection);
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    ++m_nExchanging;
    DoDataExchange(&dx);
    --m_nExchanging;
    const bool failed = dx.Failed();
    if (bSaveAndValidate) m_takenIn = std::move(dx).TakenIn();
    return failed ? FALSE : TRUE;
}

bool CDialog::TookIn(std::initializer_list<int> nIDs) const {
    return std::all_of(nIDs.begin(), nIDs.end(), [this](int id) {
        return std::find(m_takenIn.begin(), m_takenIn.end(), id) != m_takenIn.end();
    });
}

QWidget* CDialog::GetDlgItem(int nID) const {
    const auto it = m_controls.find(nID);
    return it == m_controls.end() ? nullptr : it->second;
}

void CDialog::CheckDlgButton(int nIDButton, UINT nCheck) {
    QWidget* w = GetDlgItem(nIDButton);
    if (auto* box = qobject_cast<QCheckBox*>(w)) {
        box->setCheckState(nCheck == BST_INDETERMINATE ? Qt::PartiallyChecked
                                                       : (nCheck ? Qt::Checked : Qt::Unchecked));
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        button->setChecked(nCheck != BST_UNCHECKED);
    }
}

UINT CDialog::IsDlgButtonChecked(int nIDButton) const {
    QWidget* w = GetDlgItem(nIDButton);
    if (auto* box = qobject_cast<QCheckBox*>(w)) {
        switch (box->checkState()) {
            case Qt::Checked:
                return BST_CHECKED;
            case Qt::PartiallyChecked:
                return BST_INDETERMINATE;
            default:
                return BST_UNCHECKED;
        }
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
    return BST_UNCHECKED;
}

QString CDialog::GetDlgItemText(int nID) const {
    QWidget* w = GetDlgItem(nID);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    return {};
}

void CDialog::SetDlgItemText(int nID, const QString& text) {
    QWidget* w = GetDlgItem(nID);
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(text);
}

UINT CDialog::SetTimer(UINT nIDEvent, UINT nElapse) {
    // As on Windows, a period below 10 ms is raised to 10 ms and a huge one
    // capped, so a timer never fires on every pass of the event loop.
    constexpr UINT kMinimum = 10, kMaximum = 0x7FFFFFFF;
    const UINT period = std::clamp(nElapse, kMinimum, kMaximum);
    m_timers[nIDEvent].start(static_cast<int>(period), Qt::PreciseTimer, this);
    return nIDEvent;
}

BOOL CDialog::KillTimer(UINT nIDEvent) {
    const auto it = m_timers.find(nIDEvent);
    if (it == m_timers.end() || !it->second.isActive()) return FALSE;
    it->second.stop();
    return TRUE;
}

bool CDialog::IsTimerRunning(UINT nIDEvent) const {
    const auto it = m_timers.find(nIDEvent);
    return it != m_timers.end() && it->second.isActive();
}

void CDialog::timerEvent(QTimerEvent* event) {
    for (const auto& [id, timer] : m_timers) {
        if (timer.timerId() == event->timerId()) {
            if (!m_bEnded && !m_pendingEnd) OnTimer(id);
            return;
        }
    }
    QDialog::timerEvent(event);
}

void CDialog::SetIcon(const QIcon& icon, BOOL /*bBigIcon*/) {
    // Qt keeps one icon set for every size; the static icon controls show it
    // too. The big and the small icon are mostly one: set again, it would
    // only tell every control once more that the window's icon changed.
    if (testAttribute(Qt::WA_SetWindowIcon) && windowIcon().cacheKey() == icon.cacheKey()) return;
    setWindowIcon(icon);
    for (QWidget* w : m_iconControls)
        static_cast<QLabel*>(w)->setPixmap(icon.pixmap(32, 32));
}

void CDialog::paintEvent(QPaintEvent*) {
    OnPaint();
}

void CDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            // A focused push button takes Enter itself; anywhere else it is "OK".
            auto* button = qobject_cast<QPushButton*>(focusWidget());
            if (button && !button->isCheckable()) {
                button->click();
            } else {
                SendNotify(IDOK, Notify::Clicked);
            }
            return;
        }
        case Qt::Key_Escape:
            reject();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

void CDialog::reject() {
    SendNotify(IDCANCEL, Notify::Clicked);
}

void CDialog::accept() {
    SendNotify(IDOK, Notify::Clicked);
}

// ---------------------------------------------------------------------------
// Data exchange

void CDataExchange::Visit(int nIDC) {
    // A control is prepared only while the pass goes on, so the one before
    // it has passed its checks.
    if (m_current) m_takenIn.push_back(*m_current);
    m_current = nIDC;
}

std::vector<int> CDataExchange::TakenIn() && {
    if (m_current && !m_bFailed) m_takenIn.push_back(*m_current);
    m_current.reset();
    return std::move(m_takenIn);
}

QWidget* CDataExchange::PrepareCtrl(int nIDC) {
    Visit(nIDC);
    return m_pDlgWnd->GetDlgItem(nIDC);
}

QLineEdit* CDataExchange::PrepareEditCtrl(int nIDC) {
    Visit(nIDC);
    m_pLastEdit = qobject_cast<QLineEdit*>(m_pDlgWnd->GetDlgItem(nIDC));
    return m_pLastEdit;
}

void CDataExchange::Fail() {
    m_bFailed = true;
    if (m_bSaveAndValidate && m_pLastEdit) m_pDlgWnd->FocusRefusedEdit(m_pLastEdit);
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) {
    if (pDX->Failed()) return;
    QLineEdit* edit = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        edit->setText(QString::number(value));
        return;
    }
    const auto parsed = ParseUnsignedText(edit->text());
    if (!parsed) {
        AfxMessageBox(QString::fromLatin1(kMsgNotPositiveInteger));
        pDX->Fail();
        return;
    }
    value = *parsed;
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
    if (pDX->Failed()) return;
    QLineEdit* edit = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        edit->setText(QString::number(value));
        return;
    }
    const auto parsed = ParseSignedText(edit->text());
    if (!parsed) {
        AfxMessageBox(QString::fromLatin1(kMsgNotInteger));
        pDX->Fail();
        return;
    }
    value = *parsed;
}

void DDX_TextWrapped(CDataExchange* pDX, int nIDC, UINT& value) {
    if (pDX->Failed()) return;
    QLineEdit* edit = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        edit->setText(QString::number(static_cast<int>(value)));
        return;
    }
    const auto parsed = ParseWrappedText(edit->text());
    if (!parsed) {
        // The field takes a sign: a "positive" number is not what it asks for.
        AfxMessageBox(QString::fromLatin1(kMsgNotInteger));
        pDX->Fail();
        return;
    }
    value = *parsed;
}

void DDX_Text(CDataExchange* pDX, int nIDC, QString& value) {
    if (pDX->Failed()) return;
    QLineEdit* edit = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = edit->text();
    else
        edit->setText(value);
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
    if (pDX->Failed()) return;
    pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = static_cast<int>(pDX->m_pDlgWnd->IsDlgButtonChecked(nIDC));
        return;
    }
    if (value < 0 || value > 2) value = 0;  // not a check state
    pDX->m_pDlgWnd->CheckDlgButton(nIDC, static_cast<UINT>(value));
}

void DDX_Control(CDataExchange* pDX, int nIDC, CSliderCtrl& control) {
    if (!control.GetSafeSlider()) control.Attach(qobject_cast<QSlider*>(pDX->PrepareCtrl(nIDC)));
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) {
    if (pDX->Failed() || !pDX->m_bSaveAndValidate) return;
    if (value < minVal || value > maxVal) {
        AfxMessageBox(QString::fromLatin1(kMsgOutOfRange).arg(minVal).arg(maxVal));
        pDX->Fail();
    }
}

void DDV_MinMaxWrapped(CDataExchange* pDX, UINT value, int minVal, int maxVal) {
    DDV_MinMaxInt(pDX, static_cast<int>(value), minVal, maxVal);
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
    if (pDX->Failed() || !pDX->m_bSaveAndValidate) return;
    if (value < minVal || value > maxVal) {
        AfxMessageBox(QString::fromLatin1(kMsgOutOfRange).arg(minVal).arg(maxVal));
        pDX->Fail();
    }
}
