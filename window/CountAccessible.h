#pragma once

// What screen readers see of a label that shows a count: a name saying what
// is counted, and the count as its value and its text.

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

class CountLabel;

class CountAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit CountAccessible(CountLabel* label);

    static void installFactory();
    // The factory that Qt's accessibility asks for every object.
    static QAccessibleInterface* create(const QString& className, QObject* object);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;

    // QAccessibleValueInterface
    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    CountLabel* label() const;
};
