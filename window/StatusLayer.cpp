#include "StatusLayer.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

StatusLayer::StatusLayer(const QColor& background, QWidget* parent) : QWidget(parent), background_(background) {
    setObjectName(QStringLiteral("StatusLayer"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void StatusLayer::ensureCanvas() {
    const qreal ratio = devicePixelRatioF();
    const QSize wanted = (QSizeF(size()) * ratio).toSize().expandedTo(QSize(1, 1));
    if (canvas_.size() == wanted && canvas_.devicePixelRatio() == ratio) return;
    QImage bigger(wanted, QImage::Format_ARGB32_Premultiplied);
    bigger.setDevicePixelRatio(ratio);
    bigger.fill(Qt::transparent);
    if (!canvas_.isNull()) {
        QPainter p(&bigger);
        p.drawImage(QPoint(0, 0), canvas_);
    }
    canvas_ = bigger;
}

void StatusLayer::drawText(const QPoint& position, const QString& text, const QFont& font, const QColor& colour) {
    ensureCanvas();
    const QFontMetrics metrics(font);
    const QRect area(position, QSize(metrics.horizontalAdvance(text), metrics.height()));
    {
        QPainter p(&canvas_);
        p.fillRect(area, background_);
        p.setFont(font);
        p.setPen(colour);
        p.drawText(QPoint(position.x(), position.y() + metrics.ascent()), text);
    }
    items_.removeIf([&](const Item& item) { return area.contains(item.area); });
    items_.append({text, position, font, colour, area});
    update(area);
}

void StatusLayer::clearArea(const QRect& area) {
    ensureCanvas();
    {
        QPainter p(&canvas_);
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.fillRect(area, Qt::transparent);
    }
    items_.removeIf([&](const Item& item) { return area.intersects(item.area); });
    update(area);
}

void StatusLayer::clearAll() {
    canvas_.fill(Qt::transparent);
    items_.clear();
    update();
}

void StatusLayer::paintEvent(QPaintEvent* event) {
    if (canvas_.isNull()) return;
    QPainter p(this);
    p.drawImage(event->rect(), canvas_, QRectF(QPointF(event->rect().topLeft()) * canvas_.devicePixelRatio(),
                                               QSizeF(event->rect().size()) * canvas_.devicePixelRatio()));
}

void StatusLayer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ensureCanvas();
}
