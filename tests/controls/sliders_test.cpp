// The position and volume sliders: where a press puts the thumb, which
// moves they report and when, and what they paint.
#include "my_slider_control.h"
#include "pixel_checks.h"
#include "video_slider.h"

#include <QPainter>
#include <QTest>

#include <type_traits>

using namespace kolvex;
using kolvex::testing::channelDistance;

namespace {

// The parent: notes the slider's value at each move the position or the
// volume slider reports, as the main window reads it.
class Host : public QWidget {
public:
    // Values from the position slider in report order; tests compare the whole list, which checks
    // how many reports came as well as their values.
    QList<int> seeks;
    QList<int> volumes;
    // Its darker twin fills alternate columns. A slider pixel that matches the host pixel in the
    // same column below the slider shows the slider let the host through.
    QColor skin{30, 90, 30};
    // The repaint test waits for this to pass zero, resets it, then expects it to stay zero.
    int paints = 0;

protected:
    // Columns of another colour every 10 pixels tell where a pixel came from.
    void paintEvent(QPaintEvent*) override {
        ++paints;
        QPainter painter(this);
        // x / 10 % 2 alternates 0 and 1, so columns 0–9 are darker, 10–19 are skin, and so on.
        for (int x = 0; x < width(); x += 10)
            painter.fillRect(x, 0, 10, height(), x / 10 % 2 ? skin : skin.darker(200));
    }
};

// Builds a 400×60 host holding one slider at (10, 10), 300×20, ranged 0..maximum. Each userMoved
// appends the slider's value at that moment to seeks for a CVideoSlider, or to volumes for any
// other type.
template <typename Slider> struct Fixture {
    explicit Fixture(int maximum) {
        slider.setRange(0, maximum);
        slider.setGeometry(10, 10, 300, 20);
        // The list is picked from the type at compile time, so a CMySliderControl's reports land
        // in volumes and each test sees only its own slider's reports.
        QList<int>* reports = std::is_same_v<Slider, CVideoSlider> ? &host.seeks : &host.volumes;
        Slider* moved = &slider;
        // userMoved is declared on CSkinSlider, so both slider types must derive from it for this
        // connect to compile. The lambda reads value() when the signal fires, which is the value
        // after the slider has handled the event.
        QObject::connect(moved, &CSkinSlider::userMoved, &host,
                         [reports, moved] { reports->append(moved->value()); });
        host.resize(400, 60);
        // Tests still wait for exposure before they press or grab.
        host.show();
    }
    Host host;
    // The host is the parent, so the host deletes the slider. host is declared before this member,
    // so it already exists when this initialiser runs.
    Slider& slider = *new Slider(&host);
};

// Puts the left button in the held-buttons state, so the slider sees a drag rather than a hover.
// Points are slider-local and may lie outside it, such as x = -50.
void Move(QWidget& widget, QPoint to) {
    QMouseEvent event(QEvent::MouseMove, to, widget.mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

// RGB32 makes every pixel opaque, so pixel() can equal a qRgb value.
QImage Painted(QWidget& window) {
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class SlidersTest : public QObject {
    Q_OBJECT

private slots:
    void aPressPutsTheThumbWhereItLands_data() {
        QTest::addColumn<int>("fraction"); // per mille of the channel
        QTest::addColumn<int>("position");
        QTest::newRow("left end") << 0 << 0;
        QTest::newRow("quarter") << 250 << 250;
        QTest::newRow("right end") << 1000 << 1000;
    }
    void aPressPutsTheThumbWhereItLands() {
        QFETCH(int, fraction);
        QFETCH(int, position);
        Fixture<CVideoSlider> f(1000);
        QVERIFY(QTest::qWaitForWindowExposed(&f.host));
        const QRect channel = f.slider.ChannelRect();
        // For the quarter row this is channel.left() + width * 250 / 1000, a quarter of the way
        // along the channel, which must give 250 of 1000.
        const int x = channel.left() + channel.width() * fraction / 1000;
        QTest::mousePress(&f.slider, Qt::LeftButton, {}, QPoint(x, 10));
        // The press alone moves the thumb to the pressed value.
        QCOMPARE(f.slider.value(), position);
        QVERIFY(f.host.seeks.isEmpty()); // a click seeks once, on release
        QTest::mouseRelease(&f.slider, Qt::LeftButton, {}, QPoint(x, 10));
        // The release adds exactly one report, the value set by the press.
        QCOMPARE(f.host.seeks, QList<int>{position});
    }

    void dragsSendOnePositionPerMoveAndHoldTheEnds() {
        Fixture<CVideoSlider> f(1000);
        QVERIFY(QTest::qWaitForWindowExposed(&f.host));
        // The press reports nothing; the three moves and the release report once each, which makes
        // four.
        QTest::mousePress(&f.slider, Qt::LeftButton, {}, QPoint(150, 10));
        // Left of the channel, the value clamps to 0, the first report.
        Move(f.slider, QPoint(-50, 10));
        Move(f.slider, QPoint(f.slider.ChannelRight() - 1 - 0, 10));
        // Far past the right edge of the 300-pixel slider, so the value clamps to 1000; the
        // release at the same point reports 1000 again.
        Move(f.slider, QPoint(900, 10));
        QTest::mouseRelease(&f.slider, Qt::LeftButton, {}, QPoint(900, 10));
        QCOMPARE(f.host.seeks.size(), 4);
        QCOMPARE(f.host.seeks.front(), 0);
        // One pixel inside the channel's right end lands just under the maximum, neither clamped
        // nor rounded up to it.
        QVERIFY(f.host.seeks[1] > 990 && f.host.seeks[1] < 1000);
        QCOMPARE(f.host.seeks.back(), 1000);
        // Without a press, moves send nothing.
        Move(f.slider, QPoint(100, 10));
        QCOMPARE(f.host.seeks.size(), 4);
    }

    // The volume release reports the value set at the press and does not recompute it from where
    // the button comes up.
    void volumeSendsOnReleaseWithoutRecomputing() {
        Fixture<CMySliderControl> f(100);
        f.slider.setValue(100);
        QVERIFY(QTest::qWaitForWindowExposed(&f.host));
        const QRect channel = f.slider.ChannelRect();
        const int half = channel.left() + channel.width() / 2;
        QTest::mousePress(&f.slider, Qt::LeftButton, {}, QPoint(half, 10));
        // The middle of range 0..100.
        QCOMPARE(f.slider.value(), 50);
        QVERIFY(f.host.volumes.isEmpty());
        // The release is 60 pixels right of the press, yet the report is still 50.
        QTest::mouseRelease(&f.slider, Qt::LeftButton, {}, QPoint(half + 60, 10));
        QCOMPARE(f.host.volumes, QList<int>{50});
        QTest::mousePress(&f.slider, Qt::LeftButton, {}, QPoint(half, 10));
        Move(f.slider, QPoint(channel.left(), 10));
        QTest::mouseRelease(&f.slider, Qt::LeftButton, {}, QPoint(channel.left(), 10));
        // Second drag: the press sends nothing, the move to the left end sends 0, and the release
        // sends 0 again. So the volume slider reports each drag move plus the release.
        QCOMPARE(f.host.volumes, (QList<int>{50, 0, 0}));
    }

    void thePositionSliderPaintsItsThumbAndChannel() {
        Fixture<CVideoSlider> f(1000);
        f.slider.setValue(500);
        QVERIFY(QTest::qWaitForWindowExposed(&f.host));
        QImage image = Painted(f.slider);
        // At value 500 of 1000 the thumb sits near the middle of the channel.
        const QPoint thumb = f.slider.ThumbRect().center();
        QCOMPARE(image.pixel(thumb), qRgb(100, 250, 100));
        QCOMPARE(image.pixel(20, 10), qRgb(0, 0, 0)); // the channel is black
        QTest::mousePress(&f.slider, Qt::LeftButton, {}, thumb);
        image = Painted(f.slider);
        // Pressed, the thumb is drawn in another colour. ThumbRect() is read again in case the
        // press moved it.
        QCOMPARE(image.pixel(f.slider.ThumbRect().center()), qRgb(240, 0, 180));
        QTest::mouseRelease(&f.slider, Qt::LeftButton, {}, thumb);
    }

    // The thumb moves at every player tick: the slider paints all of
    // itself, so the window under it is not painted again each time (the
    // style's polish must not take that away).
    void aMovingThumbRepaintsTheSliderAlone() {
        Fixture<CVideoSlider> f(1000);
        QVERIFY(QTest::qWaitForWindowExposed(&f.host));
        // Polish has already run before counting starts, so a style polish that made the slider
        // depend on its parent's background would show up as host paints.
        QVERIFY(f.slider.testAttribute(Qt::WA_WState_Polished));
        // Returns false, so the counted paint still reaches the slider.
        struct PaintCounter : QObject {
            int paints = 0;
            bool eventFilter(QObject*, QEvent* event) override {
                paints += event->type() == QEvent::Paint;
                return false;
            }
        } counter;
        f.slider.installEventFilter(&counter);
        // Lets the host's paint from showing happen before the count is zeroed.
        QTRY_VERIFY(f.host.paints > 0);
        f.host.paints = 0;
        // Five values from 100 to 900 in steps of 200; each step waits for the slider's own
        // repaint before the next.
        for (int value = 100; value <= 900; value += 200) {
            f.slider.setValue(value);
            QTRY_VERIFY(counter.paints > 0);
            counter.paints = 0;
        }
        QCOMPARE(f.host.paints, 0);
    }

    // The clip's marks: a bracket where a mark lies in this recording, the
    // band between them on the channel's lower half, running to the end
    // on the side of a mark in another recording; nothing without marks.
    void theClipMarksShowTheRange_data() {
        QTest::addColumn<int>("in");
        QTest::addColumn<int>("out");
        QTest::addColumn<QList<int>>("brackets");
        QTest::addColumn<int>("bandFrom"); // -1: no band
        QTest::addColumn<int>("bandTo");
        // kNoClipMark means no mark. -1 lies before this recording, and 1001, above the maximum of
        // 1000, lies after it.
        const int none = CVideoSlider::kNoClipMark;
        QTest::newRow("none") << none << none << QList<int>{} << -1 << -1;
        QTest::newRow("both here") << 250 << 750 << QList<int>{250, 750} << 250 << 750;
        // The start is elsewhere, so there is no bracket for it; the band runs from 0 to the
        // bracket at 500.
        QTest::newRow("start before") << -1 << 500 << QList<int>{500} << 0 << 500;
        // The end is after this recording, so the band runs from the bracket at 500 to the channel
        // end at 1000.
        QTest::newRow("end after") << 500 << 1001 << QList<int>{500} << 500 << 1000;
        // A lone mark gets its bracket but no band.
        QTest::newRow("start only") << 250 << none << QList<int>{250} << -1 << -1;
        QTest::newRow("both before") << -1 << -1 << QList<int>{} << -1 << -1;
    }
    void theClipMarksShowTheRange() {
        QFETCH(int, in);
        QFETCH(int, out);
        QFETCH(QList<int>, brackets);
        QFETCH(int, bandFrom);
        QFETCH(int, bandTo);
        Fixture<CVideoSlider> f(1000);
        f.slider.setValue(0);
        f.slider.SetClipMarks(in, out);
        // in is stored unchanged, even when it is -1 or 1001.
        QCOMPARE(f.slider.ClipMarkIn(), in);
        QVERIFY(QTest::qWaitForWindowExposed(&f.host));
        const QImage image = Painted(f.slider);
        // One file per data row, such as clip_marks_both_here.png; spaces in the tag become
        // underscores.
        image.save(QStringLiteral(KOLVEX_SCREENSHOT_DIR "/clip_marks_%1.png")
                       .arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_')));
        const QRgb blue = CVideoSlider::ClipMarkColour().rgb();
        const QRgb black = qRgb(0, 0, 0);
        // Rows of the 20-pixel slider: row 3 lies in the upper half, and row height − 5 = 15 lies
        // in the lower half, where the band is drawn.
        const int top = 3, low = f.slider.height() - 5;
        // In the "both here" row, 250 and 750 are brackets, 500 lies in the band, and 100 and 900
        // are black on both rows.
        for (int position : {100, 250, 500, 750, 900}) {
            const int x = f.slider.MarkX(position);
            const QString where = QStringLiteral("at %1").arg(position);
            if (brackets.contains(position)) {
                // A bracket covers both rows, within 2 per channel of the mark colour.
                QVERIFY2(channelDistance(image.pixel(x, top), blue) <= 2, qPrintable(where));
                QVERIFY2(channelDistance(image.pixel(x, low), blue) <= 2, qPrintable(where));
                continue;
            }
            QVERIFY2(image.pixel(x, top) == black, qPrintable(where)); // above the band
            const QRgb lower = image.pixel(x, low);
            // Strict bounds: a band's end points are brackets or channel ends, so they are never
            // tested as band.
            if (bandFrom >= 0 && position > bandFrom && position < bandTo) {
                QVERIFY2(qBlue(lower) > 80 && qBlue(lower) > qRed(lower) + 40,
                         qPrintable(where + " " + kolvex::testing::describe(lower)));
            } else {
                QVERIFY2(lower == black,
                         qPrintable(where + " " + kolvex::testing::describe(lower)));
            }
        }
    }

    void theVolumeSliderShowsTheSkinWhereverItStands() {
        Fixture<CMySliderControl> f(100);
        f.slider.setValue(100);
        QVERIFY(QTest::qWaitForWindowExposed(&f.host));
        QImage image = Painted(f.host);
        // Top-left corner of the slider: the skin column behind it.
        QCOMPARE(image.pixel(12, 11), image.pixel(12, 45));
        // The slider-local thumb centre plus the slider's position gives the host pixel. At value
        // 100 the thumb sits at the full end and is painted red.
        QCOMPARE(image.pixel(f.slider.geometry().topLeft() + f.slider.ThumbRect().center()),
                 qRgb(255, 0, 0));
        // Moved by five pixels: the columns behind it move too.
        f.slider.move(15, 10);
        image = Painted(f.host);
        // Sampling every 5 pixels from the slider's new left edge hits both stripe colours,
        // because each stripe is 10 wide.
        for (int x = 15; x < 300; x += 5)
            QCOMPARE(image.pixel(x, 11), image.pixel(x, 45));
    }
};

QTEST_MAIN(SlidersTest)
#include "sliders_test.moc"
