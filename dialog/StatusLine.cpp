#include "dialog/StatusLine.h"

#include "framework/Dialog.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTextDocument>

#include <array>

namespace {

// The switches at the right of the line, left to right. `widest` is the
// longest state the switch shows in the usual course (digits stand for
// digits): its room, so that the box beside it never moves.
struct SwitchText {
    const char* caption;
    const char* description;
    const char* stateName;
    const char* widest;
};
constexpr std::array<SwitchText, 1> kSwitches = {{
    {"Rig control", "Lets other programs tune the VFO over the network", "Rig control state",
     "listening on 000.000.000.000:00000, 00 clients"},
}};
constexpr std::size_t kRigControl = 0;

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
    // One switch a row: a further switch is a further row, its box under
    // the one before.
    const int rows = static_cast<int>(kSwitches.size());
    layout->addWidget(m_link, 0, 0, rows, 1);
    layout->setColumnStretch(0, 1);
    layout->setColumnMinimumWidth(1, layout->horizontalSpacing() * 3);
    for (const SwitchText& s : kSwitches) {
        const int row = static_cast<int>(m_switches.size());
        Switch sw;
        sw.box = new QCheckBox(QString::fromLatin1(s.caption), this);
        sw.box->setAccessibleDescription(QString::fromLatin1(s.description));
        // Its caption as wide as the screen draws it (wider above 96 dpi).
        if (sw.box->devicePixelRatioF() > 1.0)
            sw.box->setMinimumWidth(sw.box->sizeHint().width() + DrawnTextWidth(sw.box, sw.box->text()) -
                                    sw.box->fontMetrics().horizontalAdvance(sw.box->text()));
        sw.state = new Part(this);
        sw.state->setAccessibleName(QString::fromLatin1(s.stateName));
        sw.state->SetRoomFor(QString::fromLatin1(s.widest));
        layout->addWidget(sw.box, row, 2);
        layout->addWidget(sw.state, row, 3);
        m_switches.push_back(sw);
    }
    connect(m_switches[kRigControl].box, &QCheckBox::toggled, this, &CStatusLine::rigControlToggled);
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
