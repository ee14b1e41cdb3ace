// CDialog's window from its template: the dialog font and its base units,
// the controls, and their layout, with every caption fitted as the screen
// draws it and the window fitted to its screen's work area. The arithmetic
// of the layout is in DialogLayout.cpp, the dialog's runtime in Dialog.cpp.

#include "framework/Dialog.h"

#include "framework/AccessibleRadio.h"
#include "framework/DialogLayout.h"
#include "framework/FontFaces.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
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

}  // namespace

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
    const auto mapX = [this](int v) { return DialogUnitsToPixelsX(v, m_unitX16); };
    const auto mapY = [this](int v) { return DialogUnitsToPixelsY(v, m_unitY16); };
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
        // Mostly the controls stay where they are, and the bar goes below;
        // they move closer only where the window would no longer fit its
        // screen. A bar grown (a row more) never spreads them: where rows
        // come off their neighbours is not steady in the unit, so a layout
        // made anew could come out taller than the one that fitted.
        const int barHeight = bar->sizeHint().height();
        if (FittingUnitY16(barHeight) >= m_unitY16)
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
    return CompressedUnitY16(natural, m_template.cy,
                             s->availableGeometry().height() - FrameHeight() - barHeight);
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
        DialogCaption c{i, fit.width, item.x, item.x + item.cx, fit.growth == Growth::BothSides};
        if (fit.growth != Growth::None) c.roomEnd = CaptionRoomEnd(m_template, i);
        if (c.centred) c.roomStart = CaptionRoomStart(m_template, i);
        m_captions.push_back(c);
    }
    // Where a caption runs wider in this font than its room allows, the
    // horizontal unit grows until every caption fits, rather than any text
    // being cut or running into its neighbour.
    m_unitX16 = WidenedUnitX16(m_captions, m_unitX16);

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
    for (const DialogCaption& c : m_captions) {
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
