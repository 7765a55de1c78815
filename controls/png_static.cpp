/*
 * Loads a skin picture together with a grey copy, so switching between colour and grey only
 * repaints; painting stretches the current one over the whole widget and draws nothing without a
 * picture.
 */
#include "png_static.h"

#include "skin_image.h"
#include "skin_looks.h"

#include <QPainter>

namespace kolvex {

CPngStatic::CPngStatic(QWidget* parent) : QWidget(parent) {}

bool CPngStatic::LoadFromResource(int resourceId) {
    // Both are cleared first, so a failed load draws nothing rather than the previous picture.
    m_pImage.reset();
    m_greyImage = QImage();
    QImage picture = skin::loadImage(resourceId);
    if (!picture.isNull()) {
        m_greyImage = skin::greyLook(picture);
        m_pImage = std::make_unique<QImage>(std::move(picture));
    }
    update();
    return m_pImage != nullptr;
}

void CPngStatic::SetActive(bool active) {
    if (active == m_bActive)
        return;
    m_bActive = active;
    update();
}

void CPngStatic::paintEvent(QPaintEvent*) {
    if (!m_pImage || m_pImage->isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(rect(), m_bActive ? *m_pImage : m_greyImage);
}

} // namespace kolvex
