#include "video_static.h"

#include "outlined_text.h"
#include "window_system_flush.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRasterWindow>

#include <utility>

namespace kolvex {

namespace {

const QColor kSurfaceColour(5, 5, 5);

} // namespace

// The window the player draws into. Qt paints it only when asked (an
// expose or the scan counter); the player's own child window lies on top
// of it while a recording plays, and the X server keeps our painting out.
class CVideoSurfaceWindow : public QRasterWindow {
public:
    explicit CVideoSurfaceWindow(CVideoStatic* owner) : m_pOwner(owner) {}

    // Paints now, without waiting for the event loop.
    void PaintNow() {
        update(); // marks the whole window dirty; the request paints it
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(this, &request);
    }
    // A player's pictures cover the window: uncovered, it leaves them be.
    void SetPlayerDraws(bool draws) { m_bPlayerDraws = draws; }

protected:
    bool event(QEvent* event) override {
        // Raised over the other surface, its own painting would show for a
        // moment between the last picture there and the first one here.
        if (m_bPlayerDraws && !m_pOwner->CounterShown() &&
            (event->type() == QEvent::Expose || event->type() == QEvent::Paint ||
             event->type() == QEvent::UpdateRequest)) {
            return true;
        }
        return QRasterWindow::event(event);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        m_pOwner->PaintSurface(painter, QRect(QPoint(0, 0), size()));
    }
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        event->accept();
        m_pOwner->OnDoubleClick(event->button());
    }

private:
    CVideoStatic* m_pOwner;
    bool m_bPlayerDraws = false;
};

namespace {

// A surface window in a container of its own, filling `owner`.
QWidget* ContainSurface(CVideoStatic* owner, CVideoSurfaceWindow* surface) {
    // A click on the picture must leave the keyboard with the main window
    // (its keys work on, whatever was clicked).
    surface->setFlag(Qt::WindowDoesNotAcceptFocus);
    QWidget* container = QWidget::createWindowContainer(surface, owner);
    container->setAttribute(Qt::WA_DontCreateNativeAncestors);
    container->setFocusPolicy(Qt::NoFocus);
    container->setGeometry(owner->rect());
    return container;
}

} // namespace

CVideoStatic::CVideoStatic(QWidget* parent) : QWidget(parent) {
    // Only the surfaces need windows of their own: by default Qt would make
    // every control beside a native window native too, and native windows
    // are opaque, so pictures with transparent parts would show black.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    m_pSurface = new CVideoSurfaceWindow(this);
    m_pContainer = ContainSurface(this, m_pSurface);
    setFocusPolicy(Qt::NoFocus);
}

CVideoStatic::~CVideoStatic() = default;

WId CVideoStatic::SurfaceWinId() const {
    return m_pSurface->winId();
}

QWindow* CVideoStatic::SurfaceWindow() const {
    return m_pSurface;
}

WId CVideoStatic::SpareSurfaceWinId() {
    if (!m_pSpare) {
        m_pSpare = new CVideoSurfaceWindow(this);
        m_pSpareContainer = ContainSurface(this, m_pSpare);
        m_pSpareContainer->lower();
        m_pSpareContainer->setVisible(true);
        m_pSpare->lower();
    }
    return m_pSpare->winId();
}

void CVideoStatic::SwapSurfaces() {
    if (!m_pSpare)
        return;
    // Raised first, traded after. Uncovered, the spare window shows what the
    // screen held there, the last picture, until its player draws the next
    // one: it does not paint itself (CVideoSurfaceWindow::event).
    m_pSpare->SetPlayerDraws(true);
    m_pSurface->SetPlayerDraws(false);
    m_pSpareContainer->raise();
    m_pSpare->raise();
    // On top before its player, which draws through a connection of its
    // own, draws the first picture: drawn underneath, it would be lost.
    FlushWindowSystem();
    std::swap(m_pSurface, m_pSpare);
    std::swap(m_pContainer, m_pSpareContainer);
}

void CVideoStatic::SetCounterShown(bool shown) {
    if (shown)
        m_nCounter = 0;
    m_bShowCounter = shown;
    repaint();
}

void CVideoStatic::ShowScanCount(int filesVisited) {
    m_nCounter = filesVisited;
    repaint();
    if (m_pSurface->isExposed())
        m_pSurface->PaintNow();
}

void CVideoStatic::PaintSurface(QPainter& painter, const QRect& area) const {
    painter.fillRect(area, kSurfaceColour);
    if (m_bShowCounter)
        DrawOutlinedCaption(painter, QString::number(m_nCounter), 10, 72);
}

void CVideoStatic::paintEvent(QPaintEvent*) {
    // Seen only where the contained window is not (a grab of the widget).
    QPainter painter(this);
    PaintSurface(painter, rect());
}

void CVideoStatic::resizeEvent(QResizeEvent*) {
    m_pContainer->setGeometry(rect());
    if (m_pSpareContainer)
        m_pSpareContainer->setGeometry(rect());
}

void CVideoStatic::mousePressEvent(QMouseEvent* event) {
    // A single click on a surface does nothing, and does not move the window.
    event->accept();
}

void CVideoStatic::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    OnDoubleClick(event->button());
}

void CVideoStatic::OnDoubleClick(Qt::MouseButton button) {
    if (button == Qt::LeftButton)
        emit fullScreenRequested();
}

} // namespace kolvex
