/*
 * Maps between widget x and slider values along a channel inset by half a thumb at each end. A
 * left press jumps the value to the press point and starts a drag that mouse moves then follow;
 * nothing here clears m_bDragging.
 */
#include "skin_slider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace kolvex {

CSkinSlider::CSkinSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

void CSkinSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    setValue(PositionFromX(event->position().toPoint().x()));
    m_bDragging = true;
    update();
}

void CSkinSlider::mouseMoveEvent(QMouseEvent* event) {
    if (!m_bDragging) {
        event->ignore();
        return;
    }
    setValue(PositionFromX(event->position().toPoint().x()));
    emit userMoved();
}

QRect CSkinSlider::ThumbRect() const {
    const QRect channel = ChannelRect();
    const int span = maximum() - minimum();
    // The product is taken in 64 bits so that offset times width cannot overflow int; range
    // 0..1000, value 250, channel left 9 and width 200 give 9 + 250*200/1000 = 59.
    const int centre =
        channel.left() + (span > 0 ? static_cast<int>(static_cast<long long>(value() - minimum()) *
                                                      channel.width() / span)
                                   : 0);
    // A square thumb six pixels shorter than the widget, at least 6: height 20 gives 14, placed
    // from y 3.
    const int size = std::max(6, height() - 6);
    return QRect(centre - size / 2, (height() - size) / 2, size, size);
}

QRect CSkinSlider::ChannelRect() const {
    // Half a thumb free at either end, so that the thumb stays inside.
    const int margin = std::max(6, height() - 6) / 2 + 1;
    return QRect(margin, height() / 2 - 2, std::max(0, width() - 2 * margin), 4);
}

int CSkinSlider::PositionFromX(int x) const {
    const QRect channel = ChannelRect();
    if (channel.width() == 0)
        return value();
    // The inverse of ThumbRect's mapping, truncated and not clamped; setValue holds presses past
    // either end to the range. Left 9, width 200, range 0..1000: x 109 gives 100*1000/200 = 500.
    return static_cast<int>(static_cast<long long>(x - channel.left()) * (maximum() - minimum()) /
                            channel.width());
}

void CSkinSlider::PaintThumb(QPainter& painter) const {
    QColor fill = m_bDragging ? m_crThumbPressed : m_crThumb;
    if (!fill.isValid())
        fill = palette().color(m_bDragging ? QPalette::Highlight : QPalette::Button);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(ThumbRect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void CSkinSlider::keyPressEvent(QKeyEvent* event) {
    event->ignore();
}

} // namespace kolvex
