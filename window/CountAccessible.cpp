/*
 * Presents a CountLabel to screen readers as static text with a value, reading name and count from
 * the label at each query.
 */
#include "CountAccessible.h"

#include <limits>

#include "CountLabel.h"

CountAccessible::CountAccessible(CountLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

void CountAccessible::installFactory() {
    // The static's initialiser runs once, so many labels add only one factory.
    static const bool installed = [] {
        QAccessible::installFactory(&CountAccessible::create);
        return true;
    }();
    Q_UNUSED(installed);
}

QAccessibleInterface* CountAccessible::create(const QString& className, QObject* object) {
    auto* label = qobject_cast<CountLabel*>(object);
    // Null for another class leaves the object to Qt's other factories.
    return className == QLatin1String("CountLabel") && label ? new CountAccessible(label) : nullptr;
}

CountLabel* CountAccessible::label() const { return static_cast<CountLabel*>(widget()); }

// Qt reaches the value methods only through this cast; the base class offers no value interface.
void* CountAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString CountAccessible::text(QAccessible::Text t) const {
    switch (t) {
        case QAccessible::Name: return label()->countName();
        case QAccessible::Value: return label()->text();
        default: return QAccessibleWidget::text(t);
    }
}

// Text that is no number, such as an empty caption, reads as 0.
QVariant CountAccessible::currentValue() const { return label()->text().toLongLong(); }

void CountAccessible::setCurrentValue(const QVariant&) {}  // the program alone writes the count

QVariant CountAccessible::maximumValue() const { return std::numeric_limits<int>::max(); }

QVariant CountAccessible::minimumValue() const { return 0; }

QVariant CountAccessible::minimumStepSize() const { return 1; }
