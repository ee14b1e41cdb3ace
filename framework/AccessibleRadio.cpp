#include "framework/AccessibleRadio.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QRadioButton>

namespace {

class AccessibleRadioButton : public QAccessibleWidget {
public:
    explicit AccessibleRadioButton(QRadioButton* radio)
        : QAccessibleWidget(radio, QAccessible::RadioButton) {}

    QString text(QAccessible::Text t) const override {
        QString text = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && text.isEmpty()) text = Radio()->text().remove(QLatin1Char('&'));
        return text;
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = Radio()->isChecked();
        state.pressed = Radio()->isDown();
        return state;
    }

    QStringList actionNames() const override {
        QStringList names;
        if (Radio()->isEnabled()) names << toggleAction();
        return names + QAccessibleWidget::actionNames();
    }

    // A click, not QAbstractButton::toggle(): the radio's group and its
    // dialog hear of it exactly as of the user's click.
    void doAction(const QString& actionName) override {
        if (actionName != toggleAction()) return QAccessibleWidget::doAction(actionName);
        if (Radio()->isEnabled()) Radio()->click();
    }

private:
    QRadioButton* Radio() const { return static_cast<QRadioButton*>(widget()); }
};

// Asked with the class names of the object's meta-objects, most derived
// first, before Qt's own interfaces.
QAccessibleInterface* RadioButtonFactory(const QString& key, QObject* object) {
    if (key != QLatin1String("QRadioButton")) return nullptr;
    auto* radio = qobject_cast<QRadioButton*>(object);
    return radio ? new AccessibleRadioButton(radio) : nullptr;
}

}  // namespace

void InstallAccessibleRadioButtons() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(&RadioButtonFactory);
}
