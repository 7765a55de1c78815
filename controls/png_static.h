// A skin picture stretched to the control's size, in colour or through the
// grey colour matrix: the GPS status picture, the logo and the banner.
#pragma once

#include <QImage>
#include <QWidget>
#include <memory>

namespace kolvex {

class CPngStatic : public QWidget {
    Q_OBJECT

public:
    explicit CPngStatic(QWidget* parent = nullptr);

    // Shows skin picture `resourceId`; when the skin has none, nothing is
    // drawn and false is returned.
    bool LoadFromResource(int resourceId);
    // In colour (active) or grey.
    void SetActive(bool active);
    bool Active() const { return m_bActive; }
    // The picture shown in colour; null when there is none.
    const QImage* Image() const { return m_pImage.get(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<QImage> m_pImage; // null: nothing is drawn
    QImage m_greyImage;               // m_pImage through the grey look
    bool m_bActive = false;           // true: colour, false: grey
};

} // namespace kolvex
