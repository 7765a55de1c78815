// The frame behind a video surface: the brand picture while the surface is
// hidden, black while a recording plays in it. A double-click asks the main
// window to toggle full screen.
#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

namespace kolvex {

class CVideoStaticBg : public QWidget {
    Q_OBJECT

public:
    explicit CVideoStaticBg(QWidget* parent = nullptr);

    // Receives WM_TOGGLE_FULLSCREEN; the parent widget when none is set.
    void SetNotifyWindow(QObject* window);
    QObject* NotifyWindow() const;

    // Idle shows the brand picture, else the playing picture; the frame is
    // redrawn at once.
    void SetIdle(bool idle);
    bool Idle() const { return m_bIdle; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QPointer<QObject> m_pNotifyWindow;
    QImage m_bmpIdle;    // skin picture 196
    QImage m_bmpPlaying; // skin picture 197
    bool m_bIdle = true;
};

} // namespace kolvex
