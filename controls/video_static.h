// A video surface: the native window a player draws its picture into.
// While a folder is scanned the front surface shows how many files were
// visited; a double-click asks for full screen on or off (fullScreenRequested).
//
// The native window is a window of its own (QRasterWindow) inside a window
// container, not a native widget: the map's browser makes Qt compose the
// main window through OpenGL, and a native child widget then can no longer
// show its own painting (the scan counter); a contained window paints
// itself, whatever the main window does.
#pragma once

#include "library/instrument_views.h"

#include <QWidget>

class QWindow;

namespace kolvex {

class CVideoSurfaceWindow;

class CVideoStatic : public QWidget, public IScanCounterView {
    Q_OBJECT

public:
    explicit CVideoStatic(QWidget* parent = nullptr);
    ~CVideoStatic() override;

    // The native window id to hand to the player.
    WId SurfaceWinId() const;
    QWindow* SurfaceWindow() const;
    // A second native window of the same size under the shown one, made on
    // the first call: a player prepares the next recording's first picture
    // there while the shown window keeps the current one.
    WId SpareSurfaceWinId();
    bool HasSpareSurface() const { return m_pSpare != nullptr; }
    // The spare window is raised over the shown one and the two trade
    // places: SurfaceWinId names the raised one from now on.
    void SwapSurfaces();

    // The count of files a scan visited, repainted at once: the scan runs
    // on the user-interface thread without returning to the event loop.
    void ShowScanCount(int filesVisited) override;
    // Whether the count shows (while a scan runs, from 0 on); repainted at
    // once.
    void SetCounterShown(bool shown);
    bool CounterShown() const { return m_bShowCounter; }
    int Counter() const { return m_nCounter; }

    // What the surface shows where no picture covers it.
    void PaintSurface(QPainter& painter, const QRect& area) const;

signals:
    // A double-click of the left button: full screen on or off.
    void fullScreenRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    friend class CVideoSurfaceWindow;
    void OnDoubleClick(Qt::MouseButton button);

    bool m_bShowCounter = false;               // draw m_nCounter
    int m_nCounter = 0;                        // files visited by the running scan
    CVideoSurfaceWindow* m_pSurface = nullptr; // owned by the container
    QWidget* m_pContainer = nullptr;
    CVideoSurfaceWindow* m_pSpare = nullptr; // the window under m_pSurface
    QWidget* m_pSpareContainer = nullptr;
};

} // namespace kolvex
