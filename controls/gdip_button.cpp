#include "gdip_button.h"

#include "resources/skin/skin_image.h"
#include "resources/skin/skin_looks.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>

namespace kolvex {

const QColor CGdipButton::kFocusMarkColour(255, 200, 40);

CGdipButton::CGdipButton(QWidget* parent) : QPushButton(parent) {
    setFlat(true);
    setAutoDefault(false);
    // Reached by Tab, not taken by a click: the window's keyboard focus
    // stays where the user left it.
    setFocusPolicy(Qt::TabFocus);
}

bool CGdipButton::SetStandardImage(int pictureId) {
    m_stdImage = skin::loadImage(pictureId);
    BuildFaces();
    update();
    return !m_stdImage.isNull();
}

bool CGdipButton::SetAlternateImage(int pictureId) {
    m_bHaveAlt = true;
    m_altImage = skin::loadImage(pictureId);
    BuildFaces();
    update();
    return !m_altImage.isNull();
}

void CGdipButton::MakeToggle() {
    if (m_bHaveAlt)
        setCheckable(true);
}

void CGdipButton::focusInEvent(QFocusEvent* event) {
    // Only a focus the user moved with the keyboard is marked; the window
    // handing its first button the focus is nothing to point out.
    m_bKeyboardFocus =
        event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QPushButton::focusInEvent(event);
}

void CGdipButton::focusOutEvent(QFocusEvent* event) {
    m_bKeyboardFocus = false;
    QPushButton::focusOutEvent(event);
}

void CGdipButton::enterEvent(QEnterEvent* event) {
    update(); // the hover face
    QPushButton::enterEvent(event);
}

void CGdipButton::leaveEvent(QEvent* event) {
    update();
    QPushButton::leaveEvent(event);
}

void CGdipButton::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second click of a quick pair is a press like the first.
    mousePressEvent(event);
}

void CGdipButton::resizeEvent(QResizeEvent* event) {
    BuildFaces();
    QPushButton::resizeEvent(event);
}

QImage CGdipButton::ComposeFace(const QImage& picture, QPoint offset) const {
    // Clear where the picture is: the parent's own painting shows there.
    const qreal ratio = devicePixelRatioF();
    QImage face(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    face.setDevicePixelRatio(ratio);
    face.fill(Qt::transparent);
    if (!picture.isNull()) {
        QPainter painter(&face);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(offset, size()), picture);
    }
    return face;
}

void CGdipButton::BuildFaces() {
    m_stdNormal = ComposeFace(m_stdImage, QPoint(0, 0));
    m_stdPressed = ComposeFace(m_stdImage, QPoint(1, 1));
    m_stdHover = ComposeFace(skin::hoverLook(m_stdImage), QPoint(0, 0));
    m_grey = ComposeFace(skin::greyLook(m_stdImage), QPoint(0, 0));
    if (m_bHaveAlt) {
        m_altNormal = ComposeFace(m_altImage, QPoint(0, 0));
        m_altPressed = ComposeFace(m_altImage, QPoint(1, 1));
        m_altHover = ComposeFace(skin::hoverLook(m_altImage), QPoint(0, 0));
    }
}

const QImage& CGdipButton::FaceForState() const {
    if (!isEnabled())
        return m_grey;
    // Held down, a toggle already shows the picture a click turns it to.
    const bool alternate = m_bHaveAlt && (isChecked() != (isDown() && isCheckable()));
    if (isDown())
        return alternate ? m_altPressed : m_stdPressed;
    if (underMouse())
        return alternate ? m_altHover : m_stdHover;
    return alternate ? m_altNormal : m_stdNormal;
}

void CGdipButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), FaceForState());
    if (hasFocus() && m_bKeyboardFocus) {
        // The style's dotted focus frame all but vanishes on the dark skin:
        // a solid bright frame tells where Tab went.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(kFocusMarkColour, kFocusMarkWidth));
        painter.setBrush(Qt::NoBrush);
        const qreal inset = kFocusMarkWidth / 2.0;
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 3, 3);
    }
}

} // namespace kolvex
