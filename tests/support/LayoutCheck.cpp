#include "tests/support/LayoutCheck.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtMath>

#include <utility>
#include <vector>

namespace {

QString Caption(const QWidget* w) {
    if (const auto* label = qobject_cast<const QLabel*>(w)) return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
    if (const auto* box = qobject_cast<const QGroupBox*>(w)) return box->title();
    return {};
}

// "1023" or, for a control no code addresses, its caption.
QString Name(const QWidget* w) {
    return w->objectName().isEmpty() ? QLatin1Char('\'') + Caption(w) + QLatin1Char('\'') : w->objectName();
}

// The caption's width as the screen draws it: where a device pixel holds
// less than a logical one, in the face at its size in device pixels.
int DrawnWidth(const QWidget* w, const QString& text) {
    const int logical = w->fontMetrics().horizontalAdvance(text);
    const qreal ratio = w->devicePixelRatioF();
    if (ratio <= 1.0) return logical;
    QFont device = w->font();
    device.setPixelSize(qCeil(QFontInfo(w->font()).pixelSize() * ratio));
    return qMax(logical, qCeil(QFontMetricsF(device).horizontalAdvance(text) / ratio));
}

// Where a push button's style draws its caption (and cuts it).
QRect ButtonContents(const QPushButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
}

// The size the caption needs across (or, for a wrapped label, down), and the
// size it has; {0, 0} where there is no caption.
std::pair<int, int> CaptionNeed(const QWidget* w) {
    const QString caption = Caption(w);
    if (caption.isEmpty()) return {0, 0};
    const int text = DrawnWidth(w, caption);
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        // Two pixel rows of slack: the last line needs no leading below it.
        if (label->wordWrap()) return {label->heightForWidth(label->width()), label->height() + 2};
        return {text, w->width()};
    }
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w))
        return {w->sizeHint().width() - w->fontMetrics().horizontalAdvance(caption) + text, w->width()};
    if (const auto* button = qobject_cast<const QPushButton*>(w))
        return {text, ButtonContents(button).width()};
    return {text, w->width()};  // group box titles
}

// The height one line of the caption needs, and the height it has: a label,
// check box, radio or push button cuts a line taller than itself.
std::pair<int, int> LineNeed(const QWidget* w) {
    if (Caption(w).isEmpty() || qobject_cast<const QGroupBox*>(w)) return {0, 0};
    if (const auto* label = qobject_cast<const QLabel*>(w); label && label->wordWrap()) return {0, 0};
    return {w->fontMetrics().height(), w->height()};
}

// An icon's image and the size it has to show in.
std::pair<QSize, QSize> IconNeed(const QWidget* w) {
    const auto* label = qobject_cast<const QLabel*>(w);
    if (!label || label->pixmap().isNull()) return {};
    return {label->pixmap().deviceIndependentSize().toSize(), label->contentsRect().size()};
}

}  // namespace

QStringList LayoutFaults(const QWidget& dialog) {
    QStringList faults;
    std::vector<const QWidget*> controls;
    for (const QWidget* w : dialog.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // A window the dialog owns (a box it opened) is no control of it.
        if (w->isWindow()) continue;
        if (!dialog.rect().contains(w->geometry()))
            faults << Name(w) + QStringLiteral(" reaches outside the dialog");
        if (const auto [needed, has] = CaptionNeed(w); needed > has)
            faults
                << QStringLiteral("%1 needs %2 px for its caption, has %3").arg(Name(w)).arg(needed).arg(has);
        if (const auto [needed, has] = LineNeed(w); needed > has)
            faults << QStringLiteral("%1 needs %2 px down for its caption, has %3")
                          .arg(Name(w))
                          .arg(needed)
                          .arg(has);
        if (const auto [image, has] = IconNeed(w);
            image.width() > has.width() || image.height() > has.height())
            faults << QStringLiteral("icon %1 is %2x%3 px, has %4x%5")
                          .arg(Name(w))
                          .arg(image.width())
                          .arg(image.height())
                          .arg(has.width())
                          .arg(has.height());
        if (!qobject_cast<const QGroupBox*>(w)) controls.push_back(w);
        // A line of controls that a layout places (the status line) is
        // checked as a dialog of its own.
        if (w->layout()) faults << LayoutFaults(*w);
    }
    for (std::size_t i = 0; i < controls.size(); ++i)
        for (std::size_t j = i + 1; j < controls.size(); ++j)
            if (controls[i]->geometry().intersects(controls[j]->geometry()))
                faults << Name(controls[i]) + QStringLiteral(" overlaps ") + Name(controls[j]);
    return faults;
}
