#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

// A transparent layer over the window's background and labels that keeps the
// status texts painted on it. Each text is painted with its character cells
// filled in the window colour, so a run of spaces erases what lay beneath.
// A text stays until a later one covers it whole or its area is cleared.
class StatusLayer : public QWidget {
    Q_OBJECT

public:
    struct Item {
        QString text;
        QPoint position;
        QFont font;
        QColor colour;
        QRect area;
    };

    explicit StatusLayer(const QColor& background, QWidget* parent = nullptr);

    void drawText(const QPoint& position, const QString& text, const QFont& font, int ascent, int width,
                  int height, const QColor& colour);
    // Repaints what changed since the last call; drawing only collects the area.
    void flushUpdates();
    // Removes every text that reaches into `area`.
    void clearArea(const QRect& area);
    void clearAll();

    // What the layer holds, in painting order.
    const QList<Item>& items() const { return items_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor background_;
    QList<Item> items_;
    QList<int> ascents_;  // baseline offset of each item
    QRect dirty_;
};
