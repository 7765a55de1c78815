// The frame behind a video surface: the brand picture while the surface is
// hidden, black while a recording plays in it. A double-click asks for full
// screen on or off (fullScreenRequested).
#pragma once

#include <QImage>
#include <QWidget>

namespace kolvex {

class CVideoStaticBg : public QWidget {
    Q_OBJECT

public:
    explicit CVideoStaticBg(QWidget* parent = nullptr);

    // Idle shows the brand picture, else the playing picture; the frame is
    // redrawn at once.
    void SetIdle(bool idle);
    bool Idle() const { return m_bIdle; }

signals:
    // A double-click of the left button: full screen on or off.
    void fullScreenRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QImage m_bmpIdle;    // skin picture 196
    QImage m_bmpPlaying; // skin picture 197
    bool m_bIdle = true;
};

} // namespace kolvex
