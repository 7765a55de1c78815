// The speed read-out: the speed of the current GPS sample in Km/h or MPH,
// in outlined digits; a click or a double-click switches the unit.
#pragma once

#include "library/instrument_views.h"

#include <QImage>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <unordered_map>

namespace kolvex {

class CSpeedLabelStatic : public QWidget, public ISpeedView {
public:
    explicit CSpeedLabelStatic(QWidget* parent = nullptr);

    // ISpeedView: stores the fix and the speed, redraws the reading and
    // repaints.
    void SetSpeed(bool valid, uint16_t kmh) override;
    // Km/h or MPH, redrawn and repainted.
    void ToggleUnit();

    // The reading as drawn: "%3d" of the speed in the unit, and the unit.
    QString SpeedText() const { return m_strSpeed; }
    QString UnitText() const { return m_strUnit; }
    bool Valid() const { return m_bValid; }
    uint16_t SpeedKmh() const { return m_nSpeedKmh; }
    // Whether the reading is in km/h (else in MPH).
    bool Kmh() const { return m_bKmh; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void BuildStrings();
    // m_drawn for the strings and the size, from the drawings kept.
    void Redraw();

    QString m_strSpeed;
    bool m_bKmh = true;
    bool m_bValid = true;
    uint16_t m_nSpeedKmh = 0;
    QString m_strUnit;
    // The outlined texts are costly to draw: the reading is drawn when it
    // changes, and a paint only copies it.
    QImage m_drawn; // what a paint shows
    // Readings drawn before, by their strings, for the widget's size.
    static constexpr size_t kMaxDrawings = 512;
    std::unordered_map<QString, QImage> m_drawings;
    QSize m_drawnSize;
    qreal m_drawnRatio = 0;
};

} // namespace kolvex
