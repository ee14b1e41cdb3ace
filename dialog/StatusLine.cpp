#include "dialog/StatusLine.h"

#include "dialog/WebLinkBox.h"
#include "framework/Dialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QTextDocument>
#include <QToolButton>

#include <algorithm>
#include <array>

namespace {

// The switches at the right of the line, top to bottom. `widest` is the
// longest state the switch shows in the usual course (digits stand for
// digits): its room, so that the box beside it never moves. A switch not
// `atStart` has its row only once its owner asks for it.
struct SwitchText {
    const char* caption;
    const char* description;
    const char* stateName;
    const char* widest;
    bool atStart;
};
constexpr std::array<SwitchText, 2> kSwitches = {{
    {"Rig control", "Lets other programs tune the VFO over the network", "Rig control state",
     "listening on 000.000.000.000:00000, 00 clients", true},
    {"Web page", "Lets a browser, on a phone or another computer, tune the VFO", "Web page state",
     "listening on 000.000.000.000:00000, 00 pages", false},
}};
constexpr std::size_t kRigControl = 0;
constexpr std::size_t kWebPage = 1;

// A button's caption as wide as the screen draws it (wider above 96 dpi).
void FitDrawnCaption(QAbstractButton* button) {
    if (button->devicePixelRatioF() > 1.0)
        button->setMinimumWidth(button->sizeHint().width() + DrawnTextWidth(button, button->text()) -
                                button->fontMetrics().horizontalAdvance(button->text()));
}

// As much of `text` as fits `width` pixels. What gives way is the middle of
// the longest device path (or any word with a slash), so that what the
// sentence says about the device stays; only where the rest alone is too long
// is the whole text cut in its middle.
QString Elided(const QString& text, const QFontMetrics& fm, int width) {
    if (fm.horizontalAdvance(text) <= width) return text;
    static const QRegularExpression kPath(QStringLiteral(R"(\S*[/\\]\S*)"));
    QRegularExpressionMatch longest;
    for (auto it = kPath.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.capturedLength() > longest.capturedLength()) longest = match;
    }
    if (longest.hasMatch()) {
        const QString before = text.left(longest.capturedStart());
        const QString after = text.mid(longest.capturedEnd());
        const int room = width - fm.horizontalAdvance(before) - fm.horizontalAdvance(after);
        const QString path = fm.elidedText(longest.captured(), Qt::ElideMiddle, room);
        // A path cut down to its ellipsis alone says nothing: then the whole
        // text gives way.
        QString shown = before + path + after;
        if (path.size() > 1 && fm.horizontalAdvance(shown) <= width) return shown;
    }
    return fm.elidedText(text, Qt::ElideMiddle, width);
}

}  // namespace

// Texts from the outside (a device path, an error from the network stack)
// are shown as they are, never as markup.
class CStatusLine::Part : public QLabel {
public:
    explicit Part(QWidget* parent) : QLabel(parent) {
        setTextFormat(Qt::PlainText);
        setTextInteractionFlags(Qt::NoTextInteraction);
    }

    const QString& WholeText() const { return m_whole; }

    // A room of its own, as wide as `widest` in the label's font.
    void SetRoomFor(const QString& widest) {
        m_widest = widest;
        FitRoom();
    }

    // A tooltip that looks like markup is shown as markup, so it gets the
    // text escaped.
    void SetWholeText(const QString& text) {
        m_whole = text;
        setToolTip(Qt::convertFromPlainText(text));
        Elide();
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        Elide();
    }
    void changeEvent(QEvent* event) override {
        QLabel::changeEvent(event);
        if (event->type() != QEvent::FontChange) return;
        FitRoom();
        Elide();
    }

private:
    void FitRoom() {
        if (m_widest.isEmpty()) return;
        const QMargins margins = contentsMargins();
        setFixedWidth(DrawnTextWidth(this, m_widest) + margins.left() + margins.right());
    }
    // Elided by the font's metrics, and shorter still where the screen draws
    // the text wider than they say (above 96 dpi).
    void Elide() {
        // A label the layout has not placed yet has no width of its own:
        // it gets one, and a resize event, when it is placed.
        if (!testAttribute(Qt::WA_Resized)) {
            setText(m_whole);
            return;
        }
        const int width = contentsRect().width();
        QString shown = Elided(m_whole, fontMetrics(), width);
        const bool drawnWider = devicePixelRatioF() > 1.0;
        for (int room = width; drawnWider && room > 0 && DrawnTextWidth(this, shown) > width; room -= 2)
            shown = Elided(m_whole, fontMetrics(), room);
        setText(shown);
    }

    QString m_whole;
    QString m_widest;
};

CStatusLine::CStatusLine(QWidget* parent) : QWidget(parent) {
    auto* layout = new QGridLayout(this);
    // A slim line: the window must fit a small screen at 144 dpi.
    const QMargins margins = layout->contentsMargins();
    layout->setContentsMargins(margins.left(), 2, margins.right(), 2);
    m_link = new Part(this);
    m_link->setAccessibleName(QStringLiteral("Serial link"));
    // The link's text takes what the switches leave, whatever its length.
    m_link->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_link->setMinimumWidth(1);
    layout->addWidget(m_link, 0, 0);
    layout->setColumnStretch(0, 1);
    layout->setColumnMinimumWidth(1, layout->horizontalSpacing() * 3);
    m_switches.resize(kSwitches.size());
    for (std::size_t i = 0; i < kSwitches.size(); ++i)
        if (kSwitches[i].atStart) AddSwitch(i);
    connect(m_switches[kRigControl].box, &QCheckBox::toggled, this, &CStatusLine::rigControlToggled);
}

void CStatusLine::AddSwitch(std::size_t index) {
    auto* layout = static_cast<QGridLayout*>(this->layout());
    const SwitchText& s = kSwitches[index];
    // One switch a row, in the table's order: a further switch is a further
    // row, its box under the one before; the link's text beside them all.
    int row = 0;
    for (std::size_t i = 0; i < index; ++i)
        if (m_switches[i].box) ++row;
    Switch sw;
    sw.box = new QCheckBox(QString::fromLatin1(s.caption), this);
    sw.box->setAccessibleDescription(QString::fromLatin1(s.description));
    FitDrawnCaption(sw.box);
    sw.state = new Part(this);
    sw.state->setAccessibleName(QString::fromLatin1(s.stateName));
    sw.state->SetRoomFor(QString::fromLatin1(s.widest));
    layout->addWidget(sw.box, row, 2);
    layout->addWidget(sw.state, row, 3);
    // In the keyboard's order after the row above.
    for (std::size_t i = index; i-- > 0;)
        if (m_switches[i].box) {
            QWidget::setTabOrder(m_switches[i].box, sw.box);
            break;
        }
    m_switches[index] = sw;
    layout->removeWidget(m_link);
    layout->addWidget(m_link, 0, 0, row + 1, 1);
}

void CStatusLine::ShowWebRow() {
    if (HasWebRow()) return;
    AddSwitch(kWebPage);
    const Switch& web = m_switches[kWebPage];
    m_webLinkButton = new QToolButton(this);
    m_webLinkButton->setText(QStringLiteral("Link\u2026"));
    m_webLinkButton->setAccessibleName(QStringLiteral("Web page link"));
    m_webLinkButton->setAccessibleDescription(
        QStringLiteral("Shows the page's link and a QR code of it for a phone's camera"));
    m_webLinkButton->setFocusPolicy(Qt::StrongFocus);
    FitDrawnCaption(m_webLinkButton);
    auto* layout = static_cast<QGridLayout*>(this->layout());
    int row = 0;
    int column = 0;
    int rowSpan = 0;
    int columnSpan = 0;
    layout->getItemPosition(layout->indexOf(web.box), &row, &column, &rowSpan, &columnSpan);
    layout->addWidget(m_webLinkButton, row, 4);
    QWidget::setTabOrder(web.box, m_webLinkButton);

    // Two rows where there was one, on a window that at 150 % on a 1366 x 768
    // screen has no room to spare: each row as tall as a check box's
    // indicator and a line of text need, and no space between or around them.
    const int rowHeight =
        std::max(web.box->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, web.box),
                 web.state->sizeHint().height()) +
        2;
    for (const Switch& sw : m_switches) {
        if (!sw.box) continue;
        sw.box->setFixedHeight(rowHeight);
        sw.state->setFixedHeight(rowHeight);
    }
    m_webLinkButton->setFixedHeight(rowHeight);
    layout->setVerticalSpacing(0);
    const QMargins margins = layout->contentsMargins();
    layout->setContentsMargins(margins.left(), 0, margins.right(), 0);

    web.box->setChecked(m_webChecked);
    web.state->SetWholeText(m_webText);
    m_webLinkButton->setEnabled(!m_webLink.isEmpty());
    connect(web.box, &QCheckBox::toggled, this, [this](bool on) {
        m_webChecked = on;
        emit webToggled(on);
    });
    connect(m_webLinkButton, &QToolButton::clicked, this, &CStatusLine::OpenWebLink);
    for (QWidget* w : {static_cast<QWidget*>(web.box), static_cast<QWidget*>(web.state),
                       static_cast<QWidget*>(m_webLinkButton)})
        w->show();

    // The window grows by the row (laid out anew where it would no longer
    // fit its screen), and a window already shown moves up where its foot
    // would now be under the edge of the work area (a taskbar).
    layout->activate();
    auto* dialog = qobject_cast<CDialog*>(parentWidget());
    if (!dialog) return;
    dialog->SetBottomBar(this);
    const QScreen* screen = dialog->screen();
    if (!dialog->isVisible() || !screen) return;
    const QRect work = screen->availableGeometry();
    const QRect frame = dialog->frameGeometry();
    if (frame.bottom() > work.bottom())
        dialog->move(dialog->x(), std::max(work.top(), frame.top() - (frame.bottom() - work.bottom())));
}

bool CStatusLine::HasWebRow() const {
    return m_switches[kWebPage].box != nullptr;
}

void CStatusLine::SetWebChecked(bool checked) {
    m_webChecked = checked;
    if (QCheckBox* box = m_switches[kWebPage].box) {
        const QSignalBlocker quiet(box);
        box->setChecked(checked);
    }
}

void CStatusLine::SetWebText(const QString& text) {
    m_webText = text;
    if (Part* state = m_switches[kWebPage].state) state->SetWholeText(text);
}

void CStatusLine::SetWebLink(const QString& link) {
    m_webLink = link;
    if (m_webLinkButton) m_webLinkButton->setEnabled(!link.isEmpty());
    if (m_webLinkBox) m_webLinkBox->SetLink(link);
}

CWebLinkBox* CStatusLine::OpenWebLink() {
    if (m_webLink.isEmpty()) return nullptr;
    if (!m_webLinkBox) {
        // A window of its own beside the dialog, which owns it.
        m_webLinkBox = new CWebLinkBox(window());
        m_webLinkBox->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_webLinkBox->SetLink(m_webLink);
    m_webLinkBox->show();
    m_webLinkBox->raise();
    m_webLinkBox->activateWindow();
    return m_webLinkBox;
}

QString CStatusLine::LinkText() const {
    return m_link->WholeText();
}

QString CStatusLine::RigControlText() const {
    return m_switches[kRigControl].state->WholeText();
}

bool CStatusLine::IsRigControlChecked() const {
    return m_switches[kRigControl].box->isChecked();
}

void CStatusLine::SetRigControlChecked(bool checked) {
    QCheckBox* box = m_switches[kRigControl].box;
    const QSignalBlocker quiet(box);
    box->setChecked(checked);
}

void CStatusLine::SetLinkText(const QString& text) {
    m_link->SetWholeText(text);
}

void CStatusLine::SetRigControlText(const QString& text) {
    m_switches[kRigControl].state->SetWholeText(text);
}
