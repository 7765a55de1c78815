#include "video_static_bg.h"

#include "skin_image.h"

#include <QMouseEvent>
#include <QPainter>

namespace kolvex {

namespace {

constexpr int kIdlePicture = 196;    // the brand picture, white line art on black
constexpr int kPlayingPicture = 197; // black, behind a playing surface

} // namespace

CVideoStaticBg::CVideoStaticBg(QWidget* parent)
    : QWidget(parent), m_bmpIdle(skin::loadImage(kIdlePicture)),
      m_bmpPlaying(skin::loadImage(kPlayingPicture)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CVideoStaticBg::SetIdle(bool idle) {
    m_bIdle = idle;
    repaint();
}

void CVideoStaticBg::paintEvent(QPaintEvent*) {
    const QImage& picture = m_bIdle ? m_bmpIdle : m_bmpPlaying;
    QPainter painter(this);
    if (picture.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(rect(), picture);
}

void CVideoStaticBg::mousePressEvent(QMouseEvent* event) {
    // Like the surface in front of it, the frame is no handle for moving
    // the window.
    event->accept();
}

void CVideoStaticBg::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton)
        emit fullScreenRequested();
}

} // namespace kolvex
