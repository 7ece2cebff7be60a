#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

// A transparent layer over the window's background and labels that keeps the
// status texts painted on it. Each text is painted with its character cells
// filled in the window colour, so a run of spaces erases what lay beneath.
// What it holds stays until it is painted over or cleared.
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

    void drawText(const QPoint& position, const QString& text, const QFont& font, const QColor& colour);
    void clearArea(const QRect& area);
    void clearAll();

    // What the layer holds, oldest first; texts wholly painted over are gone.
    const QList<Item>& items() const { return items_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ensureCanvas();

    QColor background_;
    QImage canvas_;
    QList<Item> items_;
};
