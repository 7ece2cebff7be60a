#include "StatusLayer.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

StatusLayer::StatusLayer(const QColor& background, QWidget* parent) : QWidget(parent), background_(background) {
    setObjectName(QStringLiteral("StatusLayer"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void StatusLayer::drawText(const QPoint& position, const QString& text, const QFont& font, int ascent,
                           const QRect& area, const QColor& colour) {
    // A text as long as the one in its place, in the same face, is that text
    // painted again: figures were all of one width where these texts come
    // from, so it covered the old one whole. Here a kerned "11" is a pixel
    // narrower, and the old text's edge must not stay beside it.
    QRect dirty = area;
    for (qsizetype i = items_.size() - 1; i >= 0; --i) {
        const Item& old = items_[i];
        const bool repainted = old.position == position && old.font == font && old.text.size() == text.size();
        if (!repainted && !area.contains(old.area)) continue;
        dirty = dirty.united(old.area);
        items_.removeAt(i);
    }
    items_.append({text, position, font, colour, area, ascent});
    if (dirty_.isEmpty()) QTimer::singleShot(0, this, &StatusLayer::flushUpdates);
    dirty_ = dirty_.united(dirty);
}

void StatusLayer::flushUpdates() {
    if (dirty_.isEmpty()) return;
    update(dirty_);
    dirty_ = QRect();
    describe();
}

void StatusLayer::clearArea(const QRect& area) {
    for (qsizetype i = items_.size() - 1; i >= 0; --i) {
        if (area.intersects(items_[i].area)) {
            update(items_[i].area);
            items_.removeAt(i);
        }
    }
    describe();
}

void StatusLayer::clearAll() {
    items_.clear();
    update();
    describe();
}

void StatusLayer::nameRow(int y, const QString& name) {
    rowNames_.append({y, name});
    describe();
}

QString StatusLayer::shownAt(int y) const {
    for (qsizetype i = items_.size() - 1; i >= 0; --i) {
        if (items_[i].position.y() == y) return items_[i].text.trimmed();
    }
    return QString();
}

// The topmost text of each named row, unless it is a blank.
void StatusLayer::describe() {
    QStringList parts;
    for (const auto& [y, name] : rowNames_) {
        const QString shown = shownAt(y);
        if (!shown.isEmpty()) parts << name + QLatin1Char(' ') + shown;
    }
    const QString description = parts.join(QStringLiteral(", "));
    if (description != accessibleDescription()) setAccessibleDescription(description);
}

void StatusLayer::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    for (const Item& item : items_) {
        if (!event->region().intersects(item.area)) continue;
        p.fillRect(item.area, background_);
        p.setFont(item.font);
        p.setPen(item.colour);
        p.drawText(QPoint(item.position.x(), item.position.y() + item.ascent), item.text);
    }
}
