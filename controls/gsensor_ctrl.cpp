/*
 * Plots three channels of signed 8-bit samples as G values against a time window, with a playback
 * cursor, scale labels and a legend that switches each curve on and off. Every setter stores its
 * value and calls Relayout, which recomputes the plot rectangle, the recording's duration and the
 * span shown, refreshes the cached ground image and asks for a repaint. SetCurrentTime clamps the
 * cursor, places the window and may cache a second image holding the ground with the curves and
 * event marks. PaintTo reuses whichever cached image still matches the current state and draws the
 * rest itself. The cursor and the legend are drawn fresh on every paint.
 */
#include "gsensor_ctrl.h"

#include "text_fonts.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QResizeEvent>

#include <algorithm>

namespace kolvex {

namespace {

// Span shown in fit mode, and the fallback whenever the paint span comes out zero.
constexpr double kFitSpanMs = 20000.0;
// Raw units per G at a raw scale of 1: 1 / 128.
constexpr double kRawUnit = 0.0078125;

// Indexed by axis 0..2, like kAxisNames; used for the curves and for active legend text.
const QColor kAxisColours[3] = {QColor(255, 255, 0), QColor(60, 255, 60), QColor(255, 60, 60)};
const char* const kAxisNames[3] = {"X", "Y", "Z"};
const QColor kTickColour(102, 102, 102);
const QColor kGreyedText(160, 160, 160);

// Pixel heights of a text line; each is also the height of the opaque box behind that text.
constexpr int kLabelCellHeight = 10;
constexpr int kLegendCellHeight = 13;

QFont CellFont(int cellHeight) {
    const QString family = QString::fromLatin1(kArialFamily);
    return StyleFont(family, EmSizeForCellHeight(family, cellHeight));
}

// Text whose line's top-left lies at (x, y), on an opaque box of
// `background` as tall as the line.
void DrawTextAt(QPainter& painter, int x, int y, int cellHeight, const QString& text,
                const QColor& colour, const QColor& background) {
    // The box is as wide as the text's advance. The baseline goes one rounded ascent below y, so
    // the line's top lands at y.
    const QFontMetrics metrics(painter.font());
    painter.fillRect(QRect(x, y, metrics.horizontalAdvance(text), cellHeight), background);
    painter.setPen(colour);
    const int em = painter.font().pixelSize();
    const int ascent = qRound(LineAscent(QString::fromLatin1(kArialFamily), em));
    painter.drawText(QPoint(x, y + ascent), text);
}

// A frame whose top and left edges are `topLeft`, right and bottom edges
// `bottomRight`; (left, top, right, bottom) with right and bottom outside.
void Draw3dRect(QPainter& painter, int left, int top, int right, int bottom, const QColor& topLeft,
                const QColor& bottomRight) {
    // The top edge is cx-1 long and the left edge cy-1, so the bottomRight colour owns the
    // top-right and bottom-left corners. With left 0 and right 10, the top row covers x 0..8, and
    // the right column sits at x 9.
    const int cx = right - left, cy = bottom - top;
    painter.fillRect(QRect(left, top, cx - 1, 1), topLeft);
    painter.fillRect(QRect(left, top, 1, cy - 1), topLeft);
    painter.fillRect(QRect(right - 1, top, 1, cy), bottomRight);
    painter.fillRect(QRect(left, bottom - 1, cx, 1), bottomRight);
}

} // namespace

// The fonts are built in the initializer list because Relayout, through RefreshGround and
// LabelsClearOfPlot, already measures with m_labelFont.
CGSensorCtrl::CGSensorCtrl(QWidget* parent)
    : QWidget(parent), m_labelFont(CellFont(kLabelCellHeight)),
      m_legendFont(CellFont(kLegendCellHeight)) {
    // Every paint covers the whole widget, whether from a cached image or from PaintGround's black
    // fill, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    Relayout();
}

// The version bump makes any cached plot holding the old curves stop matching.
void CGSensorCtrl::ClearSamples() {
    m_samples.clear();
    ++m_nDataVersion;
    m_dCurrentMs = 0;
    Relayout();
}

void CGSensorCtrl::SetTrack(const GSensorTrack& track) {
    // The time scale is worked out with the rate first and with the pixel
    // scale after, in the mode the graph was in; the new mode counts from
    // the next time the scale is worked out.
    SetScale(track.rawScale, track.maxG);
    ClearSamples();
    AppendSamples(track.count, track.samples);
    UpdateTimeScale();
    SetSamplesPerMs(track.samplesPerMs);
    UpdateTimeScale();
    SetPixelsPerMs(track.pixelsPerMs);
    UpdateTimeScale();
    SetTimeScaleMode(track.timeScaleMode);
}

// A zero falls back to 8.0. A zero maxG would otherwise divide by zero in PaintCurves'
// pixels-per-G.
void CGSensorCtrl::SetScale(double rawScale, double maxG) {
    m_dRawScale = rawScale == 0 ? 8.0 : rawScale;
    m_dMaxG = maxG == 0 ? 8.0 : maxG;
    Relayout();
}

// Indices outside 0..2 are ignored. The flags are part of the plot key and the legend's look,
// hence the Relayout.
void CGSensorCtrl::SetAxisShown(int axis, bool shown) {
    if (axis < 0 || axis >= 3)
        return;
    m_bShowAxis[static_cast<size_t>(axis)] = shown;
    Relayout();
}

// `samples` holds X, Y and Z interleaved, so it needs 3 * count bytes: with a count of 2, bytes
// 0..5 are read. A non-positive count or a null pointer changes nothing.
void CGSensorCtrl::AppendSamples(int count, const int8_t* samples) {
    if (count <= 0 || !samples)
        return;
    m_samples.reserve(m_samples.size() + static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        m_samples.push_back({samples[3 * i], samples[3 * i + 1], samples[3 * i + 2]});
    ++m_nDataVersion;
    Relayout();
}

// Margins are 24 left, 20 top, 2 right and 8 bottom. QRect's right() and bottom() are inclusive,
// hence the +1. For 400x200 the plot runs from x 24 to 398 and y 20 to 192, exclusive: width 374,
// height 172, zero line at 106.
void CGSensorCtrl::ComputePlotRect() {
    const QRect client = rect();
    // Right and bottom are exclusive, as the plot's arithmetic counts them.
    const int left = client.left() + 24, top = client.top() + 20;
    const int right = client.right() + 1 - 2, bottom = client.bottom() + 1 - 8;
    m_rcPlot = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    m_nPlotLeft = left;
    m_nMidY = top + (bottom - top) / 2;
    m_nPlotRight = right;
    m_nPlotWidth = right - left;
    m_nPlotHeight = bottom - top;
}

void CGSensorCtrl::UpdateTimeScale() {
    Relayout();
}

void CGSensorCtrl::Relayout() {
    ComputeTimeScale();
    update();
}

// Duration is samples / rate: 320 samples at 0.016 per ms give 20000 ms. In pixel mode the span is
// width / pixelsPerMs, so 374 px at 0.01 give 37400 ms. A non-positive rate gives zero duration.
// The ground is refreshed last because its key holds the span.
void CGSensorCtrl::ComputeTimeScale() {
    ComputePlotRect();
    m_dDurationMs =
        m_dSamplesPerMs > 0 ? static_cast<double>(m_samples.size()) / m_dSamplesPerMs : 0.0;
    if (m_nTimeScaleMode == kPixelScale)
        m_dSpanMs = m_dPixelsPerMs > 0 ? m_nPlotWidth / m_dPixelsPerMs : 0.0;
    else
        m_dSpanMs = kFitSpanMs;
    RefreshGround();
}

// In pixel mode the span is cut to whole milliseconds, and the ground key uses this value. A zero
// span becomes 20000 so that every division by the span in painting stays defined.
double CGSensorCtrl::PaintSpanMs() const {
    double span = m_dSpanMs;
    if (m_nTimeScaleMode == kPixelScale)
        span = static_cast<double>(static_cast<long long>(span));
    return span == 0 ? kFitSpanMs : span;
}

// The time scale is recomputed first so that the clamp to [0, duration] uses the current duration.
// Example with span 20000 and duration 60000: a cursor at 5000 gives a start of 0, at 30000 a
// start of 20000 (centred), and at 55000 a start of 40000 (the end reached).
void CGSensorCtrl::SetCurrentTime(int32_t ms) {
    m_dCurrentMs = ms;
    ComputeTimeScale();
    if (m_dDurationMs < m_dCurrentMs)
        m_dCurrentMs = m_dDurationMs;
    else if (m_dCurrentMs < 0)
        m_dCurrentMs = 0;
    const double duration = m_dDurationMs, span = m_dSpanMs, half = span / 2;
    const double current = m_dCurrentMs;
    if (half > current || span > duration)
        m_dWindowStartMs = 0; // the whole beginning, or all the data, fits
    else if (current + half < duration)
        m_dWindowStartMs = current - half; // the cursor in the middle, the curves scroll
    else
        m_dWindowStartMs = duration - span; // the end reached: the cursor moves on
    // The only call of RefreshPlot: plot caching happens only at cursor moves.
    RefreshPlot();
    update();
}

void CGSensorCtrl::SetStopped(bool stopped) {
    m_bStopped = stopped;
    Relayout();
}

double CGSensorCtrl::LegendValue(int axis) const {
    const auto n = static_cast<long long>(static_cast<long long>(m_dCurrentMs) * m_dSamplesPerMs);
    if (n < 0 || n >= static_cast<long long>(m_samples.size()))
        return 0.0;
    return m_samples[static_cast<size_t>(n)][static_cast<size_t>(axis)] * m_dRawScale * kRawUnit;
}

QString CGSensorCtrl::LegendText(int axis) const {
    // `axis` must be 0..2. The trailing spaces belong to the measured text, so they widen both the
    // entry's box and its click area.
    return QString::asprintf("%s: %0.4f G    ", kAxisNames[axis], LegendValue(axis));
}

// Marks do not change the scale, so a repaint suffices; the version bump invalidates the cached
// plot.
void CGSensorCtrl::SetEventMarks(std::vector<int64_t> timesMs) {
    m_eventMarksMs = std::move(timesMs);
    ++m_nDataVersion;
    update();
}

void CGSensorCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintTo(painter);
}

// There are three paths. If both caches match, the plot is copied. If only the ground matches, it
// is copied and the curves are drawn on it. If neither matches, everything is drawn directly, and
// labels come later. The cursor's x is (current - start) * width / span + left: start 20000,
// current 30000, span 20000 and width 374 give 187 + 24 = 211.
void CGSensorCtrl::PaintTo(QPainter& painter) {
    const double span = PaintSpanMs();
    const int left = m_nPlotLeft, top = m_rcPlot.top(), bottom = m_rcPlot.bottom() + 1;
    const bool ground = !m_ground.isNull() && m_groundKey == CurrentGroundKey();
    if (ground && !m_plot.isNull() && m_plotKey == CurrentPlotKey()) {
        painter.drawImage(QPoint(0, 0), m_plot);
    } else {
        if (ground)
            painter.drawImage(QPoint(0, 0), m_ground);
        else
            PaintGround(painter, span, false);
        PaintCurves(painter, span);
        PaintEventMarks(painter, span);
    }

    const int cursorX =
        static_cast<int>((m_dCurrentMs - m_dWindowStartMs) * m_nPlotWidth / span) + left;
    painter.setPen(QPen(QColor(0, 0, 255), 2, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(cursorX, top - 4, cursorX, bottom + 4);

    // Labels are skipped only when the copied ground already holds them.
    if (!ground || !m_bLabelsInGround)
        PaintLabels(painter);
    PaintLegend(painter);
}

// Marks outside [0, span] of the window are skipped; the rest use the cursor's mapping. Bottom is
// exclusive, hence bottom - 1.
void CGSensorCtrl::PaintEventMarks(QPainter& painter, double span) {
    const int left = m_nPlotLeft, top = m_rcPlot.top(), bottom = m_rcPlot.bottom() + 1;
    painter.setPen(QPen(QColor(255, 150, 0), 1, Qt::DashLine));
    for (const int64_t mark : m_eventMarksMs) {
        const double offset = static_cast<double>(mark) - m_dWindowStartMs;
        if (offset < 0 || offset > span)
            continue;
        const int x = static_cast<int>(offset * m_nPlotWidth / span) + left;
        painter.drawLine(x, top, x, bottom - 1);
    }
}

CGSensorCtrl::PlotKey CGSensorCtrl::CurrentPlotKey() const {
    return {CurrentGroundKey(), m_dWindowStartMs, m_dRawScale, m_dSamplesPerMs,
            m_nDataVersion,     m_bStopped,       m_bShowAxis};
}

// If the window moved since the last cursor move, the stale m_plot is left alone, and its key no
// longer matches, so paint ignores it. Two moves in a row with the same start, such as within the
// first half-span, build the plot on the second. A missing or stale ground drops it.
void CGSensorCtrl::RefreshPlot() {
    // Curves that moved since the cursor's last move are drawn in place.
    const bool steady = m_dWindowStartMs == m_dLastWindowStartMs;
    m_dLastWindowStartMs = m_dWindowStartMs;
    const PlotKey key = CurrentPlotKey();
    if (!steady || (key == m_plotKey && !m_plot.isNull()))
        return;
    if (m_ground.isNull() || m_groundKey != key.ground) {
        m_plot = QImage();
        return;
    }
    m_plotKey = key;
    m_plot = m_ground.copy();
    QPainter painter(&m_plot);
    PaintCurves(painter, key.ground.spanMs);
    PaintEventMarks(painter, key.ground.spanMs);
}

// Fills the whole widget black, then draws the white zero line, the grey left axis and the ticks.
void CGSensorCtrl::PaintGround(QPainter& painter, double span, bool labels) {
    painter.fillRect(rect(), Qt::black);
    const int left = m_nPlotLeft, top = m_rcPlot.top(), bottom = m_rcPlot.bottom() + 1;
    // Lines end before their last point.
    painter.setPen(QPen(Qt::white, 1));
    painter.drawLine(left, m_nMidY, m_nPlotRight - 1, m_nMidY);
    painter.setPen(QPen(kTickColour, 1));
    painter.drawLine(left, top, left, bottom - 1);
    PaintTicks(painter, span);
    if (labels)
        PaintLabels(painter);
}

// Everything that changes the ticks, the labels or the pixel grid.
CGSensorCtrl::GroundKey CGSensorCtrl::CurrentGroundKey() const {
    return {size(), devicePixelRatioF(), PaintSpanMs(), m_dMaxG};
}

// Label boxes start at x 4, and the widest must end at least 2 px before the plot's left edge.
// With a plot left of 24, labels up to 18 px wide fit. The texts match PaintLabels'.
bool CGSensorCtrl::LabelsClearOfPlot() const {
    // The labels lie on boxes of their own left of the plot; drawn before
    // the curves and the cursor (which reaches a pixel left of the plot)
    // they look as drawn after them only where nothing else reaches.
    const QFontMetrics metrics(m_labelFont);
    int right = 0;
    for (const QString& label : {QString::asprintf(" %1.0fG", m_dMaxG), QStringLiteral(" 0G"),
                                 QString::asprintf("-%1.0fG", m_dMaxG)})
        right = std::max(right, 4 + metrics.horizontalAdvance(label));
    return right <= m_nPlotLeft - 2;
}

// The key is stored even for an empty size, whose image stays null, so paints draw the ground
// themselves. The image is in device pixels, with its ratio set so painting uses widget
// coordinates.
void CGSensorCtrl::RefreshGround() {
    const GroundKey key = CurrentGroundKey();
    if (key == m_groundKey && !m_ground.isNull())
        return;
    m_groundKey = key;
    if (key.size.isEmpty()) {
        m_ground = QImage();
        return;
    }
    m_bLabelsInGround = LabelsClearOfPlot();
    // The backing store's own format, so that the copy is a plain copy.
    m_ground = QImage(key.size * key.pixelRatio, QImage::Format_RGB32);
    m_ground.setDevicePixelRatio(key.pixelRatio);
    QPainter painter(&m_ground);
    PaintGround(painter, key.spanMs, m_bLabelsInGround);
}

// There are span / tickMs ticks, so 20000 / 200 gives 100. Every tenth tick is 6 px long, every
// fifth 4 px and the others 2 px, each ending one pixel above the top, the zero line and the
// bottom. A fractional count still draws the partial last tick.
void CGSensorCtrl::PaintTicks(QPainter& painter, double span) {
    const double count = span / m_nTickMs;
    const int top = m_rcPlot.top(), bottom = m_rcPlot.bottom() + 1;
    painter.setPen(QPen(kTickColour, 1));
    for (int k = 0; k < count; ++k) {
        const int x = static_cast<int>(k * m_nPlotWidth / count + m_nPlotLeft);
        const int length = k % 10 == 0 ? 6 : k % 10 == 5 ? 4 : 2;
        for (const int end : {top, m_nMidY, bottom})
            painter.drawLine(x, end - length, x, end - 1);
    }
}

// Column i shows the sample at time i * span / width + start, cut to whole ms. The loop stops at
// the first column past the data, so a short recording's curves end early. Each polyline starts on
// the zero line at the left edge. Pixels per G is height / (2 * maxG): 172 / 4 = 43, so 1 G lies
// 43 px above the zero line. Values are clamped to ±maxG.
void CGSensorCtrl::PaintCurves(QPainter& painter, double span) {
    const int width = m_nPlotWidth;
    if (width <= 0 || m_bStopped)
        return;
    std::array<QPolygon, 3> curves;
    for (QPolygon& curve : curves) {
        curve.reserve(width + 1);
        curve.append(QPoint(m_nPlotLeft, m_nMidY));
    }
    const double unitsPerPixel = m_nPlotHeight / (2 * m_dMaxG);
    const auto count = static_cast<long long>(m_samples.size());
    for (int i = 0; i < width; ++i) {
        const auto t = static_cast<long long>(i * span / width + m_dWindowStartMs);
        const auto n = static_cast<long long>(static_cast<double>(t) * m_dSamplesPerMs);
        if (n >= count || n < 0)
            break;
        const Sample& sample = m_samples[static_cast<size_t>(n)];
        for (size_t axis = 0; axis < 3; ++axis) {
            const double g = std::clamp(sample[axis] * m_dRawScale * kRawUnit, -m_dMaxG, m_dMaxG);
            curves[axis].append(
                QPoint(m_nPlotLeft + i, static_cast<int>(m_nMidY - g * unitsPerPixel)));
        }
    }
    for (size_t axis = 0; axis < 3; ++axis) {
        if (!m_bShowAxis[axis] || curves[axis].size() < 2)
            continue;
        painter.setPen(QPen(kAxisColours[axis], 1));
        painter.drawPolyline(curves[axis]);
    }
}

void CGSensorCtrl::PaintLabels(QPainter& painter) {
    painter.setFont(m_labelFont);
    // Rows use the widget's height, not the plot's. A height of 200 gives a = 30 and label tops at
    // 40, 100 and 160.
    const int a = (height() - 20) / 6;
    const QString labels[3] = {QString::asprintf(" %1.0fG", m_dMaxG),
                               QString::asprintf(" %0.0fG", 0.0),
                               QString::asprintf("-%1.0fG", m_dMaxG)};
    for (int row = 0; row < 3; ++row)
        DrawTextAt(painter, 4, (2 * row + 1) * a + 10, kLabelCellHeight, labels[row], Qt::white,
                   Qt::black);
}

// Coloured only while running, with its curve shown and a non-zero duration.
bool CGSensorCtrl::LegendActive(size_t axis) const {
    return !m_bStopped && m_bShowAxis[axis] && m_dDurationMs != 0;
}

// Entries run left to right from x 40 with 8 px gaps. Their widths follow the current text, so a
// minus sign widens an entry and pushes the ones after it.
std::array<QRect, 3> CGSensorCtrl::LegendRects() const {
    std::array<QRect, 3> rects;
    const QFontMetrics metrics(m_legendFont);
    int x = 40;
    for (size_t axis = 0; axis < 3; ++axis) {
        const int cx = metrics.horizontalAdvance(LegendText(static_cast<int>(axis)));
        // An active entry stands out one pixel to the right and down.
        const int d = LegendActive(axis) ? 1 : 0;
        rects[axis] = QRect(x + d, d + 2, cx, kLegendCellHeight);
        x += cx + 8;
    }
    return rects;
}

void CGSensorCtrl::PaintLegend(QPainter& painter) {
    painter.setFont(m_legendFont);
    const std::array<QRect, 3> rects = LegendRects();
    for (size_t axis = 0; axis < 3; ++axis) {
        const QRect entry = rects[axis];
        const bool active = LegendActive(axis);
        // The frame hugs the text by one pixel.
        Draw3dRect(painter, entry.left() - 1, entry.top() - 1, entry.right() + 2,
                   entry.bottom() + 2, active ? QColor(130, 130, 130) : QColor(100, 100, 100),
                   active ? QColor(80, 80, 80) : QColor(50, 50, 50));
        DrawTextAt(painter, entry.left(), entry.top(), kLegendCellHeight,
                   LegendText(static_cast<int>(axis)), active ? kAxisColours[axis] : kGreyedText,
                   Qt::black);
    }
}

// Accepting the press makes the release come to this widget.
void CGSensorCtrl::mousePressEvent(QMouseEvent* event) {
    // The widget keeps the mouse until the button is released.
    event->accept();
}

void CGSensorCtrl::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton)
        update();
}

// Rectangles are computed from the current state, so a click hits where the entry was last
// painted, provided nothing changed in between.
void CGSensorCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    const std::array<QRect, 3> rects = LegendRects();
    for (size_t axis = 0; axis < 3; ++axis) {
        if (rects[axis].contains(pos)) {
            SetAxisShown(static_cast<int>(axis), !m_bShowAxis[axis]);
            return;
        }
    }
    update();
}

void CGSensorCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept(); // a double-click does nothing
}

// The plot rectangle, the span and the ground all depend on the size.
void CGSensorCtrl::resizeEvent(QResizeEvent* event) {
    Relayout();
    QWidget::resizeEvent(event);
}

} // namespace kolvex
