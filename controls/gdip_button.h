// An image button of the skin. Its faces (normal, pressed, hover, grey and
// the alternate picture's normal, pressed and hover) are composed once and
// then only copied over what the parent drew behind the button, so a button
// costs one image copy per repaint. Which face shows follows the button's
// own state: enabled, down, under the mouse, checked.
#pragma once

#include <QColor>
#include <QImage>
#include <QPushButton>

namespace kolvex {

class CGdipButton : public QPushButton {
public:
    explicit CGdipButton(QWidget* parent = nullptr);

    // The picture of skin resource `pictureId`; false when the skin has
    // none, and the button then shows only the background behind it.
    bool SetStandardImage(int pictureId);
    // A second picture, shown while the button is checked.
    bool SetAlternateImage(int pictureId);
    // With an alternate picture: the button is checkable, and every click
    // flips it between its two pictures.
    void MakeToggle();
    bool HasAlternateImage() const { return m_bHaveAlt; }

    // The face the button's state shows now.
    const QImage& CurrentFace() const { return FaceForState(); }

    // The frame around a button that has the keyboard focus.
    static const QColor kFocusMarkColour;
    static constexpr int kFocusMarkWidth = 2;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildFaces();
    QImage ComposeFace(const QImage& picture, QPoint offset) const;
    // The face for the button's state now.
    const QImage& FaceForState() const;

    QImage m_altImage;
    QImage m_stdImage;
    QImage m_stdNormal, m_stdPressed, m_stdHover;
    QImage m_altNormal, m_altPressed, m_altHover;
    QImage m_grey;
    bool m_bHaveAlt = false;
    bool m_bKeyboardFocus = false; // reached by Tab: the focus frame shows
};

} // namespace kolvex
