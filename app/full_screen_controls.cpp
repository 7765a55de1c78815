/*
 * A native child window holding a position slider and the transport buttons that the window's
 * button table marks for full screen. Slider moves and button clicks go out through m_onSeek and
 * m_onCommand. One QBasicTimer hides the panel kShowMs after the last show, slider move, mouse
 * move or press, and each of these restarts it.
 */
#include "full_screen_controls.h"

#include "window_buttons.h"

#include <QCursor>
#include <QPainter>
#include <QTimerEvent>

namespace kolvex {

namespace {

// With WA_OpaquePaintEvent set, paintEvent must cover every pixel, and it does so by filling the
// whole rect with this colour.
const QColor kPanelColour(5, 5, 5);

} // namespace

CFullScreenControls::CFullScreenControls(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FullScreenControls"));
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_slider.setParent(this);
    // This is the same 0..1000 scale that m_onSeek and Follow use.
    m_slider.setRange(0, 1000);
    connect(&m_slider, &CSkinSlider::userMoved, this, [this] {
        if (m_onSeek)
            m_onSeek(m_slider.value());
        m_hideTimer.start(kShowMs, this);
    });
    for (const WindowButton& row : WindowButtons()) {
        if (row.shown != WindowButton::Shown::AlsoInFullScreen)
            continue;
        auto button = std::make_unique<CGdipButton>(this);
        button->SetStandardImage(row.picture);
        // A second picture makes the button a toggle, such as play/pause, whose checked state
        // Follow sets.
        if (row.alternatePicture != 0) {
            button->SetAlternateImage(row.alternatePicture);
            button->MakeToggle();
        }
        connect(button.get(), &QAbstractButton::clicked, this, [this, command = row.command] {
            if (m_onCommand)
                m_onCommand(command);
        });
        m_buttons.push_back({row.command, std::move(button)});
    }
    setMouseTracking(true);
    hide();
}

CGdipButton* CFullScreenControls::Button(WindowCommand command) const {
    for (const PanelButton& b : m_buttons)
        if (b.command == command)
            return b.button.get();
    return nullptr;
}

void CFullScreenControls::ShowAlong(const QRect& area) {
    // QRect::bottom() is top + height - 1, so adding 1 puts the panel's last row on the area's
    // last row. Example: for a 1080-high area at 0, y is 984.
    setGeometry(area.left(), area.bottom() + 1 - kHeight, area.width(), kHeight);
    show();
    raise();
    // Starting a running QBasicTimer restarts it, so each call gives a full kShowMs.
    m_hideTimer.start(kShowMs, this);
}

void CFullScreenControls::Follow(bool playing, int sliderPosition) {
    // The button may be null when the table shows no play button in full screen.
    if (CGdipButton* play = Button(IDC_PLAY))
        play->setChecked(playing);
    // While the user drags, the window's position is not written over the thumb.
    if (!m_slider.Dragging())
        m_slider.setValue(sliderPosition);
}

bool CFullScreenControls::event(QEvent* event) {
    switch (static_cast<int>(event->type())) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
        // Used: the controls stay a while longer.
        m_hideTimer.start(kShowMs, this);
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void CFullScreenControls::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), kPanelColour);
}

void CFullScreenControls::resizeEvent(QResizeEvent*) {
    const int W = width();
    m_slider.setGeometry(10, 8, std::max(0, W - 20), 20);
    // The transport as in the window (slower, stop, play, faster), play
    // larger; centred, bottoms in line, a pixel apart.
    const auto side = [](WindowCommand command) { return command == IDC_PLAY ? 48 : 40; };
    // Starting at -1 leaves out the gap after the last button. Example: three 40-pixel buttons and
    // play give -1 + 3*41 + 49 = 171.
    int width = -1;
    for (const PanelButton& b : m_buttons)
        width += side(b.command) + 1;
    int x = W / 2 - width / 2;
    for (const PanelButton& b : m_buttons) {
        const int s = side(b.command);
        // Every button's bottom sits at y 84, so the larger play button rises higher.
        b.button->setGeometry(x, 84 - s, s, s);
        x += s + 1;
    }
}

void CFullScreenControls::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_hideTimer.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    // Not while the user holds the slider.
    if (m_slider.Dragging())
        return;
    m_hideTimer.stop();
    hide();
}

} // namespace kolvex
