#include "tests/support/LayoutCheck.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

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

// The size the caption needs across (or, for a wrapped label, down), and the
// size it has; {0, 0} where there is no caption.
std::pair<int, int> CaptionNeed(const QWidget* w) {
    const QString caption = Caption(w);
    if (caption.isEmpty()) return {0, 0};
    const int text = w->fontMetrics().horizontalAdvance(caption);
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        // Two pixel rows of slack: the last line needs no leading below it.
        if (label->wordWrap()) return {label->heightForWidth(label->width()), label->height() + 2};
        return {text, w->width()};
    }
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w))
        return {w->sizeHint().width(), w->width()};
    return {text, w->width()};  // push buttons, group box titles
}

}  // namespace

QStringList LayoutFaults(const QWidget& dialog) {
    QStringList faults;
    std::vector<const QWidget*> controls;
    for (const QWidget* w : dialog.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!dialog.rect().contains(w->geometry()))
            faults << Name(w) + QStringLiteral(" reaches outside the dialog");
        if (const auto [needed, has] = CaptionNeed(w); needed > has)
            faults
                << QStringLiteral("%1 needs %2 px for its caption, has %3").arg(Name(w)).arg(needed).arg(has);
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
