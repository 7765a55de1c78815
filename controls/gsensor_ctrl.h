// The G-sensor graph: the three axes of the current recording as curves
// against time, a cursor at the playback position, scale labels and a
// legend with the values under the cursor whose entries switch their curve
// on and off.
#pragma once

#include "library/instrument_views.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QWidget>

#include <array>
#include <cstdint>
#include <vector>

namespace kolvex {

class CGSensorCtrl : public QWidget, public IGSensorGraphView {
public:
    // One sample: raw X, Y and Z.
    using Sample = std::array<int8_t, 3>;

    enum TimeScaleMode : int { kFit = 0, kPixelScale = 2 };

    explicit CGSensorCtrl(QWidget* parent = nullptr);

    // IGSensorGraphView.
    void ClearSamples() override;
    void SetTrack(const GSensorTrack& track) override;
    void SetCurrentTime(int32_t ms) override;
    void SetStopped(bool stopped) override;
    void Invalidate(bool) override { update(); }

    // The steps SetTrack takes.
    void SetScale(double rawScale, double maxG);
    void AppendSamples(int count, const int8_t* samples);
    void UpdateTimeScale();
    void SetSamplesPerMs(double samplesPerMs) {
        m_dSamplesPerMs = samplesPerMs;
        Relayout();
    }
    void SetPixelsPerMs(double pixelsPerMs) {
        m_dPixelsPerMs = pixelsPerMs;
        Relayout();
    }
    void SetTimeScaleMode(int mode) {
        m_nTimeScaleMode = mode;
        Relayout();
    }

    // The value shown in the legend for `axis` (0 = X) at the cursor.
    double LegendValue(int axis) const;
    // The legend entry of `axis`, as drawn.
    QString LegendText(int axis) const;
    // Where the legend entry of `axis` is drawn and takes clicks, from what
    // it shows now: a click finds it before any paint, and a time report
    // does not measure texts that may never be painted.
    QRect LegendRect(int axis) const { return LegendRects()[static_cast<size_t>(axis)]; }
    // Whether the curve of `axis` is drawn (its legend entry switches it).
    bool AxisShown(int axis) const { return m_bShowAxis[static_cast<size_t>(axis)]; }
    void SetAxisShown(int axis, bool shown);
    // The graph as it paints, at its current size.
    void PaintTo(QPainter& painter);
    // Times (ms from the recording's start) of its driving events: each a
    // dashed orange line where it lies in the shown span.
    void SetEventMarks(std::vector<int64_t> timesMs);
    const std::vector<int64_t>& EventMarks() const { return m_eventMarksMs; }

    const std::vector<Sample>& Samples() const { return m_samples; }
    // The cursor's time and the time at the plot's left edge, in ms.
    double CurrentMs() const { return m_dCurrentMs; }
    double WindowStartMs() const { return m_dWindowStartMs; }
    double RawScale() const { return m_dRawScale; }
    double MaxG() const { return m_dMaxG; }
    bool Stopped() const { return m_bStopped; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ComputePlotRect();
    // The duration and the span shown, from the samples and the plot's width.
    void ComputeTimeScale();
    // The legend entries' places: their texts and looks follow the cursor,
    // the samples and the switches.
    std::array<QRect, 3> LegendRects() const;
    // Whether the legend entry of `axis` shows its colour (and stands out).
    bool LegendActive(size_t axis) const;
    // After a change of what is shown: the scale and the legend anew, then
    // a repaint.
    void Relayout();
    // The time shown across the plot, as the paint uses it.
    double PaintSpanMs() const;
    void PaintTicks(QPainter& painter, double span);
    void PaintCurves(QPainter& painter, double span);
    void PaintLabels(QPainter& painter);
    void PaintLegend(QPainter& painter);
    // What stays while the cursor moves: the black ground, the zero line,
    // the time axis with its ticks (some three hundred lines) and, where
    // they keep clear of the plot, the scale labels. Drawn again only when
    // the size or the scale changes; a paint that finds it drawn for
    // another size or scale draws everything itself.
    struct GroundKey {
        QSize size;
        qreal pixelRatio = 0;
        double spanMs = 0;
        double maxG = 0;
        bool operator==(const GroundKey&) const = default;
    };
    GroundKey CurrentGroundKey() const;
    void RefreshGround();
    // The ground with the curves and the event marks on it: while the
    // cursor moves over curves that stand still (a recording shorter than
    // the span, its beginning and its end) only the cursor and the legend
    // are drawn anew. Drawn when the cursor moves and the curves stayed
    // where they were at its last move, so that curves that scroll at
    // every tick are not drawn twice.
    struct PlotKey {
        GroundKey ground;
        double windowStartMs = -1;
        double rawScale = 0;
        double samplesPerMs = 0;
        uint64_t dataVersion = 0;
        bool stopped = false;
        std::array<bool, 3> shown{};
        bool operator==(const PlotKey&) const = default;
    };
    PlotKey CurrentPlotKey() const;
    // At a move of the cursor.
    void RefreshPlot();
    void PaintEventMarks(QPainter& painter, double span);
    void PaintGround(QPainter& painter, double span, bool labels);
    bool LabelsClearOfPlot() const;

    std::vector<int64_t> m_eventMarksMs;
    std::vector<Sample> m_samples;
    QRect m_rcPlot;
    int m_nPlotLeft = 0;
    int m_nMidY = 0;
    int m_nPlotRight = 0;
    int m_nPlotWidth = 0;
    int m_nPlotHeight = 0;
    double m_dSamplesPerMs = 0.016;
    double m_dSpanMs = 20000.0;
    double m_dDurationMs = 0.0;
    double m_dPixelsPerMs = 0.01;
    double m_dWindowStartMs = 0.0;
    double m_dCurrentMs = 0.0;
    int m_nTimeScaleMode = kFit;
    int m_nTickMs = 200;
    double m_dRawScale = 2.0;
    double m_dMaxG = 2.0;
    bool m_bStopped = false;
    std::array<bool, 3> m_bShowAxis{true, true, true};
    QFont m_labelFont;
    QFont m_legendFont;
    QImage m_ground;
    GroundKey m_groundKey;
    QImage m_plot;
    PlotKey m_plotKey;
    double m_dLastWindowStartMs = -1;
    // Counts changes of the samples and of the event marks.
    uint64_t m_nDataVersion = 0;
    bool m_bLabelsInGround = false;
};

} // namespace kolvex
