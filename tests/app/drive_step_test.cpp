// The rear camera in step with the front one, through a seek near the end
// of a recording, a rate change and the change to the next recording, and
// the instruments switching with the picture: the real player (real
// libVLC, the real web map) on a short drive whose pictures carry their
// frame numbers, read back from the X server's screen.
#include "app/command_line.h"
#include "app/kolvex_dlg.h"
#include "frame_code.h"
#include "map/view/web_engine_setup.h"
#include "map_state.h"
#include "playback/qt/player_messages.h"
#include "screen_checks.h"
#include "settings/app_settings.h"
#include "window_test_helpers.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

namespace kolvex::testing {
namespace {

// The short drive: three recordings of 10 s at 30 pictures a second.
constexpr int kFramesPerRecording = 300;
// How far apart the two pictures may be. libVLC tells a player's time only
// in steps of a quarter of a second and nothing of when a picture shows,
// and the two pictures take different times to reach the screen (a 1080p
// picture with sound and a silent 720p one, drawn by the CPU under Xvfb on
// a shared machine): six pictures (200 ms) at 1x. A rear picture left
// behind by a change of recording, as before the rear player followed the
// front one, trails by nine to twelve.
constexpr int kInStepFrames = 6;
// How far apart the two players' times may be, in the recording's
// milliseconds: two pictures. libVLC's own clocks, unlike the pictures on
// the screen, do not depend on how busy the machine is.
constexpr int64_t kInStepTimeMs = 66;

// Both players' times as they report them to the window: at each front
// report, the front's time against the rear's last report carried on to
// that moment (each player's clock steps every quarter of a second at its
// own moment: reading both at once would measure the steps' phase).
class TimeOffsets : public QObject {
public:
    explicit TimeOffsets(CKolvexDlg& window) : m_window(window) {
        window.Playback().installEventFilter(this);
    }
    ~TimeOffsets() override { m_window.Playback().removeEventFilter(this); }
    void Clear() { m_offsets.clear(); }
    const std::vector<int64_t>& Offsets() const { return m_offsets; }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        const int type = static_cast<int>(event->type());
        if (type != WM_PLAYER_TIME && type != WM_REAR_TIME)
            return false;
        const auto* report = static_cast<const CPlayerMessageEvent*>(event);
        if (type == WM_REAR_TIME) {
            if (report->m_nLParam == m_window.m_rearPlayer.m_nMediaSerial) {
                m_nRearMs = report->m_nWParam;
                m_rearSeen.start();
            }
            return false;
        }
        if (report->m_nLParam != m_window.m_frontPlayer.m_nMediaSerial || report->m_nWParam <= 0 ||
            m_nRearMs <= 0 || !m_rearSeen.isValid() || m_rearSeen.elapsed() > 700)
            return false;
        const double rate = CPlaybackController::RateAt(m_window.Playback().RateIndex());
        m_offsets.push_back(report->m_nWParam - m_nRearMs -
                            std::llround(static_cast<double>(m_rearSeen.elapsed()) * rate));
        return false;
    }

private:
    CKolvexDlg& m_window;
    int64_t m_nRearMs = -1;
    QElapsedTimer m_rearSeen;
    std::vector<int64_t> m_offsets;
};

// The frame number a surface shows in `screen`, a grab of the whole screen.
int FrameIn(const QImage& screen, QWidget& surface, int pictureWidth, int pictureHeight) {
    const QPoint origin = surface.mapToGlobal(QPoint(0, 0));
    std::array<int, samplecard::kFrameCodeBitCount> luma{};
    for (int bit = 0; bit < samplecard::kFrameCodeBitCount; ++bit) {
        const samplecard::SurfacePoint point = samplecard::FrameCodeBitPoint(
            pictureWidth, pictureHeight, surface.width(), surface.height(), bit);
        luma[static_cast<size_t>(bit)] = qGray(screen.pixel(origin + QPoint(point.x, point.y)));
    }
    return samplecard::DecodeFrameCode(luma);
}

// The frame number the front surface shows now, read from the one row of
// the screen its blocks lie on: fast enough to see each picture.
int FrontFrameNow(QWidget& surface) {
    const QPoint origin = surface.mapToGlobal(QPoint(0, 0));
    const int row =
        samplecard::FrameCodeBitPoint(1920, 1080, surface.width(), surface.height(), 0).y;
    const QImage line = QGuiApplication::primaryScreen()
                            ->grabWindow(0, origin.x(), origin.y() + row, surface.width(), 1)
                            .toImage();
    std::array<int, samplecard::kFrameCodeBitCount> luma{};
    for (int bit = 0; bit < samplecard::kFrameCodeBitCount; ++bit) {
        const int x =
            samplecard::FrameCodeBitPoint(1920, 1080, surface.width(), surface.height(), bit).x;
        luma[static_cast<size_t>(bit)] = qGray(line.pixel(x, 0));
    }
    return samplecard::DecodeFrameCode(luma);
}

class DriveStepTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.OnInitDialog();
        ASSERT_TRUE(window.m_frontPlayer.m_bUsable) << "libVLC is needed here";
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override { window.close(); }

    void Open() {
        const QString written = QStringLiteral(KOLVEX_SHORT_DRIVE_DIR);
        ASSERT_TRUE(QFileInfo::exists(written)) << "no card at " << written.toStdString();
        const QString root = m_dir.path() + "/card";
        ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {"-a", written, root}), 0);
        QString error;
        const int source = SourceForPath(root, &error);
        ASSERT_GE(source, 0) << error.toStdString();
        window.OpenSource(source, root);
    }
    // Both surfaces' frame numbers at one instant (-1: no readable picture).
    std::pair<int, int> Frames() {
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        return {FrameIn(screen, window.m_frontVideo, 1920, 1080),
                FrameIn(screen, window.m_rearVideo, 1280, 720)};
    }
    // Both surfaces show a picture of the drive, `maxFrames` apart at most,
    // at each of six moments 150 ms apart, and the players' times are
    // within two pictures of each other for the second after (`times`).
    void ExpectInStep(int maxFrames, const char* after, bool times = true) {
        SCOPED_TRACE(after);
        for (int i = 0; i < 6; ++i) {
            const auto [front, rear] = Frames();
            ASSERT_GE(front, 0);
            ASSERT_GE(rear, 0);
            EXPECT_LE(std::abs(front - rear), maxFrames)
                << "front shows frame " << front << ", rear " << rear;
            QTest::qWait(150);
        }
        if (!times)
            return;
        // Reports are timed as they arrive: the window's own event loop
        // runs meanwhile, as in the program (a look at the screen holds
        // them up and would let two reports arrive at once).
        m_times.Clear();
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
        ASSERT_FALSE(m_times.Offsets().empty()) << "no time reports of both players";
        for (const int64_t offset : m_times.Offsets())
            EXPECT_LE(std::abs(offset), kInStepTimeMs)
                << "the players' times " << offset << " ms apart";
    }
    void SeekTo(int64_t ms) {
        const int64_t length = window.Playback().FrontLengthMs();
        ASSERT_GT(length, 0);
        window.m_positionSlider.setValue(static_cast<int>(ms * 1000 / length));
        window.OnSeekChanged();
        ASSERT_TRUE(WaitFor([&] { return !window.Playback().PendingSeek(); }, 3000));
    }

    // Watches the front surface through the change from recording `from`
    // to the next one: the next one's pictures follow the last one's with
    // no black or idle picture in between, none around the change is left
    // out, and the instruments switch with the first picture.
    void WatchChangeOfRecording(int from) {
        const int boundary = (from + 1) * kFramesPerRecording;
        struct Sight {
            qint64 ms;
            int frame;
            int file;
            double graphMs;
        };
        std::vector<Sight> sights;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 8000) {
            const int frame = FrontFrameNow(window.m_frontVideo);
            sights.push_back({clock.elapsed(), frame, window.m_recordings.CurrentFile(),
                              window.m_gsensor.CurrentMs()});
            if (frame >= boundary + 15)
                break;
            // Reports and the change itself happen between looks.
            QCoreApplication::processEvents();
        }
        const auto firstNext = std::find_if(sights.begin(), sights.end(),
                                            [&](const Sight& s) { return s.frame >= boundary; });
        ASSERT_NE(firstNext, sights.end()) << "the next recording never showed";
        const auto lastOld = std::find_if(std::make_reverse_iterator(firstNext), sights.rend(),
                                          [&](const Sight& s) { return s.frame > 0; });
        ASSERT_NE(lastOld, sights.rend());
        EXPECT_GE(lastOld->frame, boundary - 3) << "the last pictures were missed";
        // Between the last picture of one and the first of the next, only
        // pictures of the drive: neither black nor the idle surface.
        for (auto it = lastOld.base(); it != firstNext; ++it)
            ADD_FAILURE() << "no picture of the drive at " << it->ms << " ms (after frame "
                          << lastOld->frame << ")";
        // How long the last picture stood, from its first sight to the next
        // recording's first: a figure for the reader (the drive benchmark
        // measures it), not a check, as a busy machine stretches it.
        const auto lastShown = std::find_if(
            sights.begin(), firstNext, [&](const Sight& s) { return s.frame == lastOld->frame; });
        std::printf("frame %d stood for %lld ms before frame %d\n", lastOld->frame,
                    static_cast<long long>(firstNext->ms - lastShown->ms), firstNext->frame);
        // The next recording shows from its first picture: none of its
        // first ones is dropped as too late (the looks at the screen may
        // miss one that stood for a single frame's time).
        EXPECT_LE(firstNext->frame, boundary + 1) << "the next one's first pictures were dropped";
        // The instruments: the last recording's until its last picture, the
        // new one's from its first.
        EXPECT_EQ(lastShown->file, from);
        EXPECT_EQ(firstNext->file, from + 1);
        EXPECT_LT(firstNext->graphMs, 1000.0);
    }

    void Screenshot(const QString& name) {
        window.raise();
        QTest::qWait(300);
        QDir().mkpath(QStringLiteral(KOLVEX_SCREENSHOT_DIR));
        Grab(window).save(QStringLiteral(KOLVEX_SCREENSHOT_DIR "/") + name);
    }

    QTemporaryDir m_dir;
    CKolvexDlg window;
    TimeOffsets m_times{window};
};

TEST_F(DriveStepTest, TheRearPictureFollowsTheFrontThroughSeeksRatesAndChanges) {
    Open();
    ASSERT_TRUE(WaitFor([&] { return Frames().first > 0 && Frames().second > 0; }, 15000));
    QTest::qWait(1500);
    ExpectInStep(kInStepFrames, "playing from the start");

    // Near the end of the first recording: both land there together.
    SeekTo(6500);
    QTest::qWait(1500);
    ExpectInStep(kInStepFrames, "a seek near the end");

    // On into the second recording by itself: at its first picture the
    // instruments show its data (the lists' current row, the graph's cursor
    // at its start), not the last recording's.
    int front = -1;
    int fileAtFirstPicture = -1;
    double graphAtFirstPicture = -1;
    ASSERT_TRUE(WaitFor(
        [&] {
            front = Frames().first;
            if (front < kFramesPerRecording)
                return false;
            fileAtFirstPicture = window.m_recordings.CurrentFile();
            graphAtFirstPicture = window.m_gsensor.CurrentMs();
            return true;
        },
        10000));
    // A look at the whole screen takes a while on a busy machine: the first
    // picture seen may be a few after the first one shown.
    EXPECT_LT(front, kFramesPerRecording + 45) << "the first pictures of the next were missed";
    EXPECT_EQ(fileAtFirstPicture, 1);
    EXPECT_LT(graphAtFirstPicture, 1000.0);
    QTest::qWait(1500);
    ExpectInStep(kInStepFrames, "the change to the next recording");

    // Twice as fast, then back.
    window.OnChangeRate(+5);
    ASSERT_DOUBLE_EQ(CPlaybackController::RateAt(window.Playback().RateIndex()), 2.0);
    QTest::qWait(1500);
    // The same time apart on the screen is twice the pictures at 2x. The
    // players' times are not compared: at 2x the next change of recording
    // comes within the second they would be watched.
    ExpectInStep(2 * kInStepFrames, "a change to 2x", false);
}

// At the end of a recording the next one's pictures follow the last one's
// at once: the front surface shows no black or idle picture in between,
// none of the pictures around the change is left out, the instruments
// switch with the first picture, and both players start the new recording
// together.
TEST_F(DriveStepTest, TheNextRecordingFollowsWithoutAStall) {
    Open();
    ASSERT_TRUE(WaitFor([&] { return Frames().first > 0 && Frames().second > 0; }, 15000));
    // Some seconds before the end: the next recording is prepared meanwhile.
    SeekTo(6000);
    ASSERT_TRUE(WaitFor([&] { return Frames().first >= 7 * 30; }, 5000));

    WatchChangeOfRecording(0);
    if (HasFatalFailure())
        return;

    // Both players started the new recording together: the pictures on the
    // screen are two frames apart at most, as far as the two surfaces'
    // drawing lets the screen tell (the median of ten looks).
    QTest::qWait(600);
    std::vector<int> apart;
    for (int i = 0; i < 10; ++i) {
        const auto [front, rear] = Frames();
        ASSERT_GE(front, kFramesPerRecording);
        ASSERT_GE(rear, kFramesPerRecording);
        apart.push_back(std::abs(front - rear));
        QTest::qWait(100);
    }
    std::nth_element(apart.begin(), apart.begin() + 5, apart.end());
    EXPECT_LE(apart[5], 2) << "the rear picture is " << apart[5] << " frames off the front";
}

// A seek back from the last seconds drops the next recording prepared there:
// the surfaces go on showing this recording where the seek put it, in step,
// and the next one is prepared again when the end nears once more, so that
// the change still shows no stall.
TEST_F(DriveStepTest, ASeekBackDropsThePreparedNextRecordingAndTheChangeStillFollows) {
    Open();
    ASSERT_TRUE(WaitFor([&] { return Frames().first > 0 && Frames().second > 0; }, 15000));
    SeekTo(7600);
    ASSERT_TRUE(WaitFor([&] { return !window.Playback().PreloadedFront().isEmpty(); }, 5000))
        << "the last seconds prepare the next recording";
    // Long enough for both spare players to open and hold it.
    QTest::qWait(1200);
    ASSERT_FALSE(window.Playback().PreloadedFront().isEmpty());

    SeekTo(3000);
    EXPECT_TRUE(window.Playback().PreloadedFront().isEmpty());
    QTest::qWait(1200);
    // Still this recording, from where the seek put it: the spare surfaces
    // stayed under the shown ones.
    const auto [front, rear] = Frames();
    EXPECT_GE(front, 3 * 30);
    EXPECT_LT(front, kFramesPerRecording) << "the prepared recording came up";
    EXPECT_LT(rear, kFramesPerRecording) << "the prepared rear recording came up";
    EXPECT_EQ(window.m_recordings.CurrentFile(), 0);
    ExpectInStep(kInStepFrames, "a seek back from the last seconds");

    ASSERT_TRUE(WaitFor([&] { return !window.Playback().PreloadedFront().isEmpty(); }, 8000))
        << "the end nears again: prepared again";
    WatchChangeOfRecording(0);
    if (HasFatalFailure())
        return;
    QTest::qWait(1000);
    ExpectInStep(kInStepFrames, "the change after a dropped preparation");
}

// G shows the whole drive's route under the recording's own path, the map
// takes in all of it, and the choice is kept; G again takes it away.
TEST_F(DriveStepTest, TheWholeDrivesRouteLiesUnderTheRecordingsPath) {
    ASSERT_NE(window.m_pMapDlg, nullptr);
    Open();
    ASSERT_TRUE(WaitFor([&] { return window.m_frontPlayer.GetTime() > 0; }, 15000));
    const auto route = [&] { return MapState(*window.m_pMapDlg)["groupRoute"].toArray(); };
    const auto path = [&] { return MapState(*window.m_pMapDlg)["path"].toArray(); };
    ASSERT_TRUE(WaitFor([&] { return path().size() >= 9; }, 10000));
    EXPECT_TRUE(route().isEmpty()) << "off by default: the seeded look";

    QTest::keyClick(&window, Qt::Key_G);
    // Three recordings with a position a second: three times the path.
    ASSERT_TRUE(WaitFor([&] { return route().size() >= 27; }, 10000));
    const QJsonArray whole = route();
    const QJsonArray own = path();
    EXPECT_LE(whole.size(), 33);
    // The recording's path is the first third of the drive's route.
    for (const QJsonValue& point : own)
        EXPECT_TRUE(whole.contains(point));
    EXPECT_FALSE(own.contains(whole.last()));
    EXPECT_EQ(CAppSettings::GetInstance().ReadInt(KolvexIni::kSectionUI, KolvexIni::kGroupRoute, 0),
              1);
    // Some way into the recording, its blue path stands out on the route.
    QTest::qWait(4000);
    Screenshot(QStringLiteral("drive_group_route.png"));
    // The trip panel: the recording's and the drive's figures (this card
    // carries no GPS time, so no camera clock line: camera_clock_window_test
    // shows that one).
    QTest::keyClick(&window, Qt::Key_T);
    ASSERT_FALSE(window.m_pInfoPanel.isNull());
    QTest::qWait(200);
    window.m_pInfoPanel->grab().save(QStringLiteral(KOLVEX_SCREENSHOT_DIR "/drive_trip_panel.png"));
    window.m_pInfoPanel->close();

    QTest::keyClick(&window, Qt::Key_G);
    EXPECT_TRUE(WaitFor([&] { return route().isEmpty(); }, 5000));
    EXPECT_EQ(path().size(), own.size());
}

} // namespace
} // namespace kolvex::testing

int main(int argc, char** argv) {
    // The window ids handed to libVLC are X11 ids.
    qputenv("QT_QPA_PLATFORM", "xcb");
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    // Settings, the documents folder and the browser's profile stay inside
    // the test's own folders.
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("Documents"));
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    QDir::setCurrent(home.path());
    kolvex::PrepareWebEngineProcess();
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
