// The video surface, its frame and the picture static on the offscreen
// platform: what they draw, when they redraw, where a double-click goes,
// and a screenshot of them together (controls_sheet.png in the build
// folder).
#include "outlined_text.h"
#include "pixel_checks.h"
#include "png_static.h"
#include "skin_image.h"
#include "skin_looks.h"
#include "video_static.h"
#include "video_static_bg.h"

#include <QPainter>
#include <QTest>
#include <QWidget>
#include <memory>

using namespace kolvex;
using kolvex::testing::changedArea;
using kolvex::testing::channelDistance;
using kolvex::testing::describe;
using kolvex::testing::meanDifference;

namespace {

// Resource numbers given to skin::loadImage and LoadFromResource.
constexpr int kGpsPicture = 150;
constexpr int kLogoPicture = 157;
constexpr int kIdlePicture = 196;
// The colour the surface fills itself with; changedArea measures drawn pixels against it.
constexpr QRgb kSurface = qRgb(5, 5, 5);

// Counts the events of one type that reach an object.
class EventLog : public QObject {
public:
    explicit EventLog(QEvent::Type type) : m_type(type) {}
    int count = 0;

    // Returns false, so the counted event still reaches its object.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == m_type)
            ++count;
        return false;
    }

private:
    QEvent::Type m_type;
};

// Counts the requests for full screen.
class Requests : public QObject {
public:
    int count = 0;
    // Receives fullScreenRequested from either control.
    void Count() { ++count; }
};

// A top-level window that records the mouse presses that reach it, as the
// main window's caption dragging would see them.
class Host : public QWidget {
public:
    // Stays zero as long as the controls keep their mouse presses to themselves.
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// RGB32 gives opaque pixels that can be compared with qRgb values.
QImage Grabbed(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Grabs and mouse events below need a mapped window.
void ShowAndWait(QWidget& window) {
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
}

} // namespace

class StaticsTest : public QObject {
    Q_OBJECT

private slots:
    void videoSurfaceIsANativeWindow() {
        QWidget window;
        window.resize(200, 100);
        auto* holder = new QWidget(&window);
        auto* surface = new CVideoStatic(holder);
        auto* sibling = new CPngStatic(holder);
        ShowAndWait(window);
        // The player's window is a window of its own inside the surface.
        QVERIFY(surface->SurfaceWindow() != nullptr);
        // The id is non-zero and is the same one the surface window reports.
        QVERIFY(surface->SurfaceWinId() != 0);
        QCOMPARE(surface->SurfaceWinId(), surface->SurfaceWindow()->winId());
        QVERIFY(surface->SurfaceWindow()->isVisible());
        // Only the surface gets a window of its own, not what holds it.
        QVERIFY(!holder->testAttribute(Qt::WA_NativeWindow));
        // Nor do the controls beside it: a native window is opaque, so a
        // picture with transparent parts would lose the window behind it.
        QVERIFY(sibling->internalWinId() == 0);
        // The surface paints each of its pixels itself, so Qt need not clear under it first.
        QVERIFY(surface->testAttribute(Qt::WA_OpaquePaintEvent));
    }

    void scanCounterIsDrawnAtOnceAndOnlyWhileShown() {
        QWidget window;
        window.resize(420, 140);
        auto* surface = new CVideoStatic(&window);
        surface->setGeometry(0, 0, 420, 140);
        ShowAndWait(window);
        EventLog paints(QEvent::Paint);
        surface->installEventFilter(&paints);

        // The counter is hidden, so the value is stored and the surface repaints without digits.
        surface->ShowScanCount(1234);
        QCOMPARE(surface->Counter(), 1234);
        QCOMPARE(paints.count, 1); // before any return to the event loop
        // With the counter hidden, the grab is kSurface throughout.
        QVERIFY(changedArea(Grabbed(*surface), kSurface, 0).isEmpty());

        surface->SetCounterShown(true);
        paints.count = 0;
        // The same value again still repaints once.
        surface->ShowScanCount(1234);
        QCOMPARE(paints.count, 1);
        const QImage many = Grabbed(*surface);
        const QRect digits = changedArea(many, kSurface);
        QVERIFY(!digits.isEmpty());
        // Caption style at (10, 10), em size 72: four digits in a row.
        QVERIFY2(digits.left() >= 5 && digits.left() <= 30,
                 qPrintable(QString::number(digits.left())));
        // The top is at least 5 and the bottom at most 10 + 72 + 5 = 87.
        QVERIFY2(digits.top() >= 5 && digits.bottom() <= 10 + 72 + 5,
                 qPrintable(QString("%1..%2").arg(digits.top()).arg(digits.bottom())));
        // Wider than 144 pixels, half an em for each of the four digits.
        QVERIFY(digits.width() > 4 * 72 / 2);
        // The caption's blue, sampled inside the first digit's stroke.
        QRgb brightest = kSurface;
        // Finds the bluest pixel in the first 40 columns of the digits, which lie within the first
        // digit's stroke.
        for (int x = digits.left(); x < digits.left() + 40; ++x)
            for (int y = digits.top(); y <= digits.bottom(); ++y)
                if (qBlue(many.pixel(x, y)) > qBlue(brightest))
                    brightest = many.pixel(x, y);
        QVERIFY2(qBlue(brightest) > 200 && qBlue(brightest) > qRed(brightest) + 60,
                 qPrintable(describe(brightest)));

        surface->ShowScanCount(7);
        // One digit takes less than half the width of four.
        QVERIFY(changedArea(Grabbed(*surface), kSurface).width() < digits.width() / 2);
        // The bottom-right corner is untouched background.
        QVERIFY(channelDistance(Grabbed(*surface).pixel(400, 130), kSurface) == 0);
    }

    // Every surface and frame asks for full screen once per left
    // double-click; single clicks and other buttons do nothing and do not
    // reach the window either.
    void doubleClickAsksForFullScreenOnce_data() {
        // 0 builds a CVideoStatic and 1 a CVideoStaticBg; each has its own fullScreenRequested
        // signal.
        QTest::addColumn<int>("kind");
        QTest::newRow("surface") << 0;
        QTest::newRow("frame") << 1;
    }
    void doubleClickAsksForFullScreenOnce() {
        QFETCH(int, kind);
        Host window;
        window.resize(300, 200);
        QWidget* control = nullptr;
        Requests receiver;
        if (kind == 0) {
            auto* surface = new CVideoStatic(&window);
            QObject::connect(surface, &CVideoStatic::fullScreenRequested, &receiver,
                             &Requests::Count);
            control = surface;
        } else {
            auto* frame = new CVideoStaticBg(&window);
            QObject::connect(frame, &CVideoStaticBg::fullScreenRequested, &receiver,
                             &Requests::Count);
            control = frame;
        }
        control->setGeometry(10, 10, 200, 150);
        ShowAndWait(window);

        // A single left click and a right double-click raise no request, and presses stays 0, so
        // none of these presses reach the window.
        QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(50, 50));
        QTest::mouseDClick(control, Qt::RightButton, {}, QPoint(50, 50));
        QCOMPARE(receiver.count, 0);
        QCOMPARE(window.presses, 0);

        QTest::mouseDClick(control, Qt::LeftButton, {}, QPoint(50, 50));
        QCOMPARE(receiver.count, 1);
        // A double-click at another point counts again: each one gives exactly one request.
        QTest::mouseDClick(control, Qt::LeftButton, {}, QPoint(60, 60));
        QCOMPARE(receiver.count, 2);
        QCOMPARE(window.presses, 0);
    }

    void frameShowsTheBrandPictureOrBlackAtItsSize() {
        QWidget window;
        window.resize(700, 400);
        auto* frame = new CVideoStaticBg(&window);
        frame->setGeometry(0, 0, 366, 206);
        ShowAndWait(window);
        // The same picture, loaded directly, as the reference.
        const QImage brand = skin::loadImage(kIdlePicture);
        QVERIFY(!brand.isNull());

        QVERIFY(frame->Idle());
        QImage shown = Grabbed(*frame);
        // When idle, the frame stretches the picture to its whole size, ignoring aspect ratio. A
        // mean difference below 3 allows for the scaling.
        QVERIFY(meanDifference(shown, brand.scaled(shown.size(), Qt::IgnoreAspectRatio,
                                                   Qt::SmoothTransformation)) < 3.0);
        QVERIFY(changedArea(shown, qRgb(0, 0, 0), 60).width() > 366 / 2); // not all black

        EventLog paints(QEvent::Paint);
        frame->installEventFilter(&paints);
        frame->SetIdle(false);
        // Not idle: every pixel is black.
        QVERIFY(changedArea(Grabbed(*frame), qRgb(0, 0, 0), 1).isEmpty());
        // Resized while not idle, so the next idle paint must scale the picture to 640×360.
        frame->setGeometry(0, 0, 640, 360);
        paints.count = 0;
        frame->SetIdle(true);
        QCOMPARE(paints.count, 1); // redrawn at once
        shown = Grabbed(*frame);
        QCOMPARE(shown.size(), QSize(640, 360));
        QVERIFY(meanDifference(shown, brand.scaled(shown.size(), Qt::IgnoreAspectRatio,
                                                   Qt::SmoothTransformation)) < 3.0);
    }

    void pictureStaticInColourOrGrey() {
        QWidget window;
        window.resize(100, 100);
        QPalette black; // what shows through the picture's transparent parts
        black.setColor(QPalette::Window, Qt::black);
        window.setPalette(black);
        auto* gps = new CPngStatic(&window);
        gps->setGeometry(0, 0, 48, 48);
        ShowAndWait(window);
        // Loading succeeds, but the static starts inactive.
        QVERIFY(gps->LoadFromResource(kGpsPicture));
        QVERIFY(!gps->Active());

        const QImage picture = skin::loadImage(kGpsPicture);
        QImage onBlack(48, 48, QImage::Format_RGB32);
        // The reference: the picture stretched smoothly onto black at 48×48, which is how the
        // static should look over the black window.
        const auto flatten = [&](const QImage& source) {
            onBlack.fill(Qt::black);
            QPainter painter(&onBlack);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(onBlack.rect(), source);
            // A copy, because onBlack is refilled on the next call.
            return onBlack.copy();
        };

        gps->SetActive(true);
        const QImage colour = Grabbed(*gps);
        QVERIFY(meanDifference(colour, flatten(picture)) < 2.0);
        // Counts pixels whose red and blue differ by more than 40.
        int coloured = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x)
                coloured += std::abs(qRed(colour.pixel(x, y)) - qBlue(colour.pixel(x, y))) > 40;
        QVERIFY2(coloured > 20, "the GPS picture must have colour for this test to mean anything");

        gps->SetActive(false);
        const QImage grey = Grabbed(*gps);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                const QRgb p = grey.pixel(x, y);
                // Grey at every pixel: the three channels lie within 1 of each other.
                QVERIFY2(std::abs(qRed(p) - qGreen(p)) <= 1 && std::abs(qGreen(p) - qBlue(p)) <= 1,
                         qPrintable(describe(p)));
            }
        // The result also matches skin::greyLook of the picture laid over black.
        QVERIFY(meanDifference(grey, flatten(skin::greyLook(picture))) < 2.0);
    }

    void pictureStaticWithoutPictureDrawsNothing() {
        QWidget window;
        window.resize(100, 100);
        QPalette magenta;
        magenta.setColor(QPalette::Window, QColor(200, 0, 200));
        window.setPalette(magenta);
        // Autofill makes the window paint magenta behind the static.
        window.setAutoFillBackground(true);
        auto* banner = new CPngStatic(&window);
        banner->setGeometry(10, 10, 64, 64);
        ShowAndWait(window);
        QVERIFY(banner->LoadFromResource(kLogoPicture));
        // The loaded logo covers some of the magenta.
        QVERIFY(!changedArea(Grabbed(window), qRgb(200, 0, 200)).isEmpty());

        QVERIFY(!banner->LoadFromResource(99999)); // no such picture: the old one goes too
        // With no image, the whole window grab is magenta.
        QVERIFY(banner->Image() == nullptr);
        QVERIFY(changedArea(Grabbed(window), qRgb(200, 0, 200), 0).isEmpty());
    }

    // The controls side by side as the window shows them, for a look.
    void screenshotOfTheControls() {
        // Fills the sheet with kSurface's colour, so changedArea against kSurface picks out the
        // title and readout.
        class Sheet : public QWidget {
        protected:
            void paintEvent(QPaintEvent*) override {
                QPainter painter(this);
                painter.fillRect(rect(), QColor(5, 5, 5));
                DrawOutlinedTitle(painter, "Kolvex Player", 22);
                DrawOutlinedReadout(painter, "88", 650, 10, 20);
            }
        } sheet;
        sheet.resize(800, 300);
        auto* idle = new CVideoStaticBg(&sheet);
        idle->setGeometry(10, 50, 366, 206);
        auto* playing = new CVideoStaticBg(&sheet);
        playing->setGeometry(386, 50, 366, 206);
        // Not idle, so this frame is black behind the surface placed in it.
        playing->SetIdle(false);
        auto* surface = new CVideoStatic(playing);
        surface->setGeometry(2, 2, 362, 202);
        surface->SetCounterShown(true);
        surface->ShowScanCount(1234);
        auto* gpsColour = new CPngStatic(&sheet);
        gpsColour->setGeometry(10, 262, 32, 32);
        gpsColour->LoadFromResource(kGpsPicture);
        gpsColour->SetActive(true);
        // Never set active, so it shows the grey look next to the colour one.
        auto* gpsGrey = new CPngStatic(&sheet);
        gpsGrey->setGeometry(50, 262, 32, 32);
        gpsGrey->LoadFromResource(kGpsPicture);
        auto* logo = new CPngStatic(&sheet);
        logo->setGeometry(700, 262, 32, 32);
        logo->LoadFromResource(kLogoPicture);
        logo->SetActive(true);
        ShowAndWait(sheet);

        const QImage shot = Grabbed(sheet);
        const QString path = QString(KOLVEX_SCREENSHOT_DIR) + "/controls_sheet.png";
        QVERIFY(shot.save(path));
        // The title's band along the top left.
        QVERIFY(!changedArea(shot.copy(0, 0, 300, 40), kSurface).isEmpty());    // the title
        // The surface sits at (386 + 2, 50 + 2) = (388, 52), and the caption at (10, 10) inside
        // it, so the digits start near (398, 62) within this region.
        QVERIFY(!changedArea(shot.copy(390, 55, 300, 90), kSurface).isEmpty()); // the counter
    }
};

QTEST_MAIN(StaticsTest)
#include "statics_test.moc"
