#include "dialog/ReadoutAccessible.h"

#include "dialog/FrequencyReadout.h"
#include "vfo/ReadoutDigits.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

namespace {

class ReadoutAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ReadoutAccessible(CFrequencyReadout* readout)
        : QAccessibleWidget(readout, QAccessible::SpinBox) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return Readout()->Text().trimmed();
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override {
        const auto frequency = Readout()->Frequency();
        return frequency ? QVariant(*frequency) : QVariant();
    }
    void setCurrentValue(const QVariant& value) override {
        bool ok = false;
        const qulonglong hertz = value.toULongLong(&ok);
        if (ok && hertz <= kLargestShownFrequency)
            Readout()->RequestFrequency(static_cast<std::uint32_t>(hertz));
    }
    QVariant maximumValue() const override { return kLargestShownFrequency; }
    QVariant minimumValue() const override { return 0u; }
    QVariant minimumStepSize() const override { return 1u; }

private:
    CFrequencyReadout* Readout() const { return static_cast<CFrequencyReadout*>(widget()); }
};

QAccessibleInterface* ReadoutAccessibleFactory(const QString& className, QObject* object) {
    if (object && object->isWidgetType() &&
        className == QLatin1String(CFrequencyReadout::staticMetaObject.className()))
        return new ReadoutAccessible(static_cast<CFrequencyReadout*>(object));
    return nullptr;
}

}  // namespace

void InstallReadoutAccessibility() {
    static const bool installed = (QAccessible::installFactory(&ReadoutAccessibleFactory), true);
    (void)installed;
}
