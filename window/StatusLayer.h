#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <utility>

// A transparent layer over the window's background and labels that keeps the
// status texts painted on it. Each text is painted with its character cells
// filled in the window colour, so a run of spaces erases what lay beneath.
// A text stays until a later one covers it whole, is painted again in its
// place with as many characters, or its area is cleared.
//
// For screen readers the layer carries the texts it shows as its accessible
// description, each after the name given to its row.
class StatusLayer : public QWidget {
    Q_OBJECT

public:
    struct Item {
        QString text;
        QPoint position;
        QFont font;
        QColor colour;
        QRect area;
        int ascent;  // baseline offset from the top
    };

    explicit StatusLayer(const QColor& background, QWidget* parent = nullptr);

    // Paints `text` at `position` over `area`, filled with the window colour first.
    void drawText(const QPoint& position, const QString& text, const QFont& font, int ascent, const QRect& area,
                  const QColor& colour);
    // Repaints what changed since the last call; drawing only collects the area.
    void flushUpdates();
    // Removes every text that reaches into `area`.
    void clearArea(const QRect& area);
    void clearAll();
    // Names the texts painted with their top at `y` in the accessible description.
    void nameRow(int y, const QString& name);

    // The text on top of the row at `y`, trimmed: empty for a blank, null where nothing is painted.
    QString shownAt(int y) const;

    // What the layer holds, in painting order.
    const QList<Item>& items() const { return items_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void describe();

    QColor background_;
    QList<Item> items_;
    QList<std::pair<int, QString>> rowNames_;
    QRect dirty_;
};
