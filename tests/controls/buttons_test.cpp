// The image buttons' faces over the skin behind them, their toggles,
// clicks and keys, and the window's tooltip with its bookkeeping.
#include "gdip_button.h"
#include "pixel_checks.h"
#include "skin_image.h"
#include "tavlo_tool_tip_ctrl.h"

#include <QDialog>
#include <QHelpEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

using namespace kolvex;
using kolvex::testing::changedArea;
using kolvex::testing::channelDistance;

namespace {

constexpr int kPlay = 129;
constexpr int kPause = 132;
constexpr QRgb kSkin = qRgb(20, 60, 110); // a coloured skin shows whose pixels a face holds

class Skin : public QDialog {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(kSkin)); }
};

struct Fixture {
    Fixture() {
        button.setGeometry(20, 20, 64, 64);
        window.resize(200, 120);
        window.show();
    }
    Skin window;
    CGdipButton& button = *new CGdipButton(&window);
};

// Play, and pause while checked: the window's play/pause button.
void MakePlayPause(CGdipButton& button) {
    button.SetStandardImage(kPlay);
    button.SetAlternateImage(kPause);
    button.MakeToggle();
}

// The button as it shows on its window: its face over what the window drew.
QImage Face(CGdipButton& button) {
    return button.parentWidget()
        ->grab(button.geometry())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Moves the mouse over the button or off it, as a user's mouse does.
void Hover(CGdipButton& button, bool over) {
    QWindow* window = button.window()->windowHandle();
    // Into the window first: the move onto the button is then one within it.
    QTest::mouseMove(window, QPoint(1, 1));
    if (over)
        QTest::mouseMove(window, button.mapTo(button.window(), button.rect().center()));
    QTRY_COMPARE(button.underMouse(), over);
}

// Counts the paints a widget gets.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

// Sum of the colour channels over the pixels where `picture` is opaque.
long long Brightness(const QImage& face, const QImage& picture) {
    long long sum = 0;
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) == 255) {
                const QRgb p = face.pixel(x, y);
                sum += qRed(p) + qGreen(p) + qBlue(p);
            }
    return sum;
}

} // namespace

class ButtonsTest : public QObject {
    Q_OBJECT

private slots:
    void facesOverTheSkin() {
        Fixture f;
        QVERIFY(f.button.SetStandardImage(kPlay));
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        const QImage picture = skin::loadImage(kPlay).convertToFormat(QImage::Format_ARGB32);
        const QImage normal = Face(f.button);
        // Where the picture is clear, the skin behind the button shows.
        QCOMPARE(normal.pixel(0, 0), kSkin);
        QVERIFY(!changedArea(normal, kSkin).isEmpty());

        Hover(f.button, true);
        const QImage hover = Face(f.button);
        QVERIFY(Brightness(hover, picture) > Brightness(normal, picture) * 102 / 100);

        Hover(f.button, false);
        f.button.setDown(true);
        const QImage pressed = Face(f.button);
        // One pixel right and down.
        for (int y = 0; y < 63; ++y)
            for (int x = 0; x < 63; ++x)
                QVERIFY2(channelDistance(pressed.pixel(x + 1, y + 1), normal.pixel(x, y)) <= 1,
                         qPrintable(QString("at %1, %2").arg(x).arg(y)));

        // Grey, also while pressed and hovered; the skin keeps its colour.
        Hover(f.button, true);
        f.button.setEnabled(false);
        const QImage grey = Face(f.button);
        QCOMPARE(grey.pixel(0, 0), kSkin);
        int opaque = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if (qAlpha(picture.pixel(x, y)) == 255) {
                    const QRgb p = grey.pixel(x, y);
                    QVERIFY(std::abs(qRed(p) - qGreen(p)) <= 1 &&
                            std::abs(qGreen(p) - qBlue(p)) <= 1);
                    ++opaque;
                }
        QVERIFY(opaque > 500);
        f.button.setDown(false);
    }

    void aMissingPictureShowsOnlyTheSkin() {
        Fixture f;
        QVERIFY(!f.button.SetStandardImage(99999));
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        for (int state = 0; state < 3; ++state) {
            Hover(f.button, state == 1);
            f.button.setDown(state == 2);
            QCOMPARE(changedArea(Face(f.button), kSkin, 0), QRect());
        }
    }

    void aToggleFlipsOnEveryPress() {
        Fixture f;
        MakePlayPause(f.button);
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        const QImage play = Face(f.button);
        QTest::mouseClick(&f.button, Qt::LeftButton, {}, QPoint(30, 30));
        QCOMPARE(f.button.isChecked(), true);
        const QImage pause = Face(f.button);
        QVERIFY(kolvex::testing::meanDifference(play, pause) > 1.0);
        QTest::mouseClick(&f.button, Qt::LeftButton, {}, QPoint(30, 30));
        QCOMPARE(f.button.isChecked(), false);
        // Grey buttons do not flip.
        f.button.setEnabled(false);
        QTest::mouseClick(&f.button, Qt::LeftButton, {}, QPoint(30, 30));
        QCOMPARE(f.button.isChecked(), false);
    }

    // Held down, a toggle shows the picture it turns to; let go off the
    // button, nothing was clicked and the picture stays as it was.
    void aToggleHeldDownShowsWhatItTurnsTo() {
        Fixture f;
        MakePlayPause(f.button);
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        const QImage play = Face(f.button);
        f.button.setChecked(true);
        const QImage pause = Face(f.button);
        f.button.setChecked(false);
        QTest::mousePress(&f.button, Qt::LeftButton, {}, QPoint(30, 30));
        const QImage held = Face(f.button);
        QVERIFY(kolvex::testing::meanDifference(held, pause) <
                kolvex::testing::meanDifference(held, play));
        QTest::mouseMove(&f.button, QPoint(150, 30));
        QTest::mouseRelease(&f.button, Qt::LeftButton, {}, QPoint(150, 30));
        QCOMPARE(f.button.isChecked(), false);
        QCOMPARE(Face(f.button), play);
    }

    void aQuickSecondClickCountsAsAPress() {
        Fixture f;
        f.button.SetStandardImage(kPlay);
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QSignalSpy clicks(&f.button, &QAbstractButton::clicked);
        const QPointF at(30, 30);
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                        QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            const Qt::MouseButtons held =
                type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent event(type, at, f.button.mapToGlobal(at), Qt::LeftButton, held,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(&f.button, &event);
        }
        QCOMPARE(clicks.count(), 2);
    }

    // A click from code (the window's keys) shows the new picture without
    // any other repaint: the toggle is what the user sees.
    void aClickFromCodeRepaintsTheToggledPicture() {
        Fixture f;
        MakePlayPause(f.button);
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        const QImage play = f.button.CurrentFace().convertToFormat(QImage::Format_RGB32);
        const PaintCounter counter(&f.button);
        f.button.click();
        QCOMPARE(f.button.isChecked(), true);
        QTRY_VERIFY(counter.paints > 0);
        QVERIFY(kolvex::testing::meanDifference(
                    f.button.CurrentFace().convertToFormat(QImage::Format_RGB32), play) > 1.0);
    }

    // The keyboard focus shows as a frame along the whole edge, far from
    // the skin's and the picture's colours.
    void theFocusFrameIsClearlyVisible() {
        Fixture f;
        f.button.SetStandardImage(kPlay);
        auto* other = new CGdipButton(&f.window);
        other->setGeometry(100, 20, 64, 64);
        other->show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        // The window's own choice of a first focus is not marked.
        f.button.setFocus(Qt::ActiveWindowFocusReason);
        QVERIFY(f.button.hasFocus());
        const QImage activated = Face(f.button);
        other->setFocus(Qt::TabFocusReason);
        const QImage unfocused = Face(f.button);
        f.button.setFocus(Qt::TabFocusReason);
        QVERIFY(f.button.hasFocus());
        const QImage focused = Face(f.button);
        int edge = 0, marked = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // The middle of the frame's width, corners left out.
                const bool onEdge = (x == 1 || x == 62 || y == 1 || y == 62) && x > 4 && x < 59;
                const bool onEdgeV = (x == 1 || x == 62) && y > 4 && y < 59;
                if (!onEdge && !onEdgeV)
                    continue;
                ++edge;
                if (channelDistance(focused.pixel(x, y), unfocused.pixel(x, y)) >= 100)
                    ++marked;
            }
        QVERIFY2(marked == edge, qPrintable(QString("%1 of %2").arg(marked).arg(edge)));
        QCOMPARE(activated, unfocused);
        // Inside the frame the face is as before.
        QVERIFY(channelDistance(focused.pixel(32, 32), unfocused.pixel(32, 32)) <= 1);
    }

    void keysPressButtonsAsForAnyPushButton() {
        Fixture f;
        auto* other = new CGdipButton(&f.window);
        other->setGeometry(100, 20, 64, 64);
        f.button.setDefault(true);
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QSignalSpy defaultClicks(&f.button, &QAbstractButton::clicked);
        QSignalSpy otherClicks(other, &QAbstractButton::clicked);
        QTest::keyClick(&f.window, Qt::Key_Return);
        QCOMPARE(defaultClicks.count(), 1);
        // Tab reaches a button; Space presses the focused one.
        other->setFocus(Qt::TabFocusReason);
        QTest::keyClick(other, Qt::Key_Space);
        QCOMPARE(otherClicks.count(), 1);
        QCOMPARE(f.button.focusPolicy(), Qt::TabFocus);
    }

    void toolRegistrationBookkeeping() {
        QWidget a, b;
        CTavloToolTipCtrl tips;
        tips.AddTool(&a, "Open files");
        tips.AddTool(&b, "Stop");
        tips.AddTool(&a, "Open files");
        QCOMPARE(tips.ToolWindows().size(), 3);
        tips.DelTool(&a);
        QCOMPARE(tips.ToolWindows().size(), 2);
        QCOMPARE(tips.ToolWindows().front().data(), &b); // the first registration went
        QCOMPARE(a.toolTip(), QString("Open files"));    // still registered once
        tips.RemoveAllTools();
        QVERIFY(tips.ToolWindows().isEmpty());
        QVERIFY(a.toolTip().isEmpty() && b.toolTip().isEmpty());
        QVERIFY(!tips.ShowTip(&a, QPoint(10, 10)));
    }

    void theTipShowsItsLabelInBoldWithThePicture() {
        QWidget window;
        window.resize(200, 100);
        auto* withIcon = new QWidget(&window);
        withIcon->setGeometry(0, 0, 50, 50);
        auto* withoutIcon = new QWidget(&window);
        withoutIcon->setGeometry(100, 0, 50, 50);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        CTavloToolTipCtrl tips;
        tips.AddTool(withIcon, "Snapshot");
        tips.AddTool(withoutIcon, "Stop");
        tips.AddToolImage({withIcon, 0, 161});

        QHelpEvent help(QEvent::ToolTip, QPoint(10, 10), withIcon->mapToGlobal(QPoint(10, 10)));
        QCoreApplication::sendEvent(withIcon, &help);
        CToolTipWindow& tip = tips.TipWindow();
        QCOMPARE(tips.Shown(), withIcon);
        QVERIFY(tip.isVisible());
        QCOMPARE(tip.Label(), QString("Snapshot"));
        QVERIFY(tip.Description().isEmpty());
        const QImage shot = tip.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY(shot.save(QString(KOLVEX_SCREENSHOT_DIR) + "/tooltip.png"));
        // The picture, opaque, at the top-left inside the padding.
        const QImage icon = skin::loadImage(161).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shot.pixel(4 + 16, 4 + 16), icon.pixel(16, 16));
        QVERIFY(tip.width() >= 4 + 32 + QFontMetrics(tip.font()).horizontalAdvance("Snapshot"));

        // Leaving the control hides it; a control without a record has no
        // picture.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(withIcon, &leave);
        QVERIFY(!tip.isVisible());
        QHelpEvent other(QEvent::ToolTip, QPoint(5, 5), withoutIcon->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(withoutIcon, &other);
        QVERIFY(tip.isVisible());
        QVERIFY(tip.Icon().isNull());
        QVERIFY(tip.height() < 32);
        tips.HideTip();
    }
};

QTEST_MAIN(ButtonsTest)
#include "buttons_test.moc"
