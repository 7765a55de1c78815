/*
 * Shows one image from a list of skin pictures, scaled to the widget, chosen by index or by a
 * compass heading. Index n from 1 up shows picture n-1, and index 0 shows a grey look of the first
 * picture added.
 */
#include "png_compass_static.h"

#include "resources/skin/skin_image.h"
#include "resources/skin/skin_looks.h"

#include <QPainter>

namespace kolvex {

CPngCompassStatic::CPngCompassStatic(QWidget* parent) : QWidget(parent) {}

// Null pictures are not added. The first one also supplies the grey card.
bool CPngCompassStatic::AddImage(int pictureId) {
    auto image = std::make_unique<QImage>(skin::loadImage(pictureId));
    if (image->isNull())
        return false;
    if (m_images.empty())
        m_greyCard = skin::greyLook(*image);
    m_images.push_back(std::move(image));
    return true;
}

// Indices from 1 up count the pictures, so one equal to the count is valid; 0 selects the grey
// card.
bool CPngCompassStatic::SetImage(unsigned index) {
    if (index > m_images.size())
        return false;
    m_nImage = index;
    update();
    return true;
}

void CPngCompassStatic::SetHeading(int degrees) {
    const int count = static_cast<int>(m_images.size());
    if (count == 0)
        return;
    // The card turns against the heading; to the nearest 45 degrees, a
    // remainder of 23 or more rounding up.
    const int against = ((360 - degrees) % 360 + 360) % 360;
    // Heading 100 gives against 260, step 5, remainder 35, rounding up to 6; with 8 pictures that
    // is index 7. The result always lies in 1..count, never the grey card.
    const int step = against / 45;
    const int remainder = against - 45 * step;
    m_nImage = static_cast<unsigned>((step + (remainder > 22 ? 1 : 0)) % count + 1);
    update();
}

void CPngCompassStatic::paintEvent(QPaintEvent*) {
    if (m_nImage > m_images.size() || m_images.empty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_nImage >= 1) {
        painter.drawImage(rect(), *m_images[m_nImage - 1]);
        return;
    }
    painter.drawImage(rect(), m_greyCard);
}

} // namespace kolvex
