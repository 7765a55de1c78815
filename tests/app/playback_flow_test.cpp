// The window's transport and opening against the recording libVLC
// stand-in: which files both players are given, in which order, and what
// the buttons, timers and player messages do to them.
#include "app/kolvex_dlg.h"
#include "app/window_messages.h"
#include "card_fixture.h"
#include "fake_player_window.h"
#include "lists/media_open_dialog.h"
#include "settings/app_settings.h"
#include "settings/dialog/tavlo_config_dlg.h"
#include "settings/language_table.h"
#include "settings/string_ids.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace kolvex::testing {
namespace {

class PlaybackFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fake().loaded());
        // Handles are named from 1 again: the front player's are I1 and P1,
        // the rear player's I2 and P2.
        fake().reset();
        card.AddRecording("DCIM/CAMF/MOVA0010.MP4", "2015-06-01 10:00:00");
        card.AddRecording("DCIM/CAMF/MOVA0020.MP4", "2015-06-01 10:01:00");
        // The rear file of the first recording, in the sibling folder.
        card.AddFile("DCIM/CAMR/MOVA001R.MP4", "rear");
        window = std::make_unique<FakePlayerWindow>();
        ASSERT_TRUE(window->m_frontPlayer.m_bUsable);
    }
    // The calls since the last call of this function.
    std::string NewCalls() {
        const std::string log = fake().log();
        const std::string calls = log.substr(std::min(m_seen, log.size()));
        m_seen = log.size();
        return calls;
    }
    // The library's path of the recording with this file name.
    QString Front(const char* name) const {
        const CRecordingManager& library = window->m_recordings;
        for (int i = 0; i < static_cast<int>(library.Rows().size()); ++i)
            if (library.GetPath(i).endsWith(QLatin1String("/") + QLatin1String(name)))
                return library.GetPath(i);
        return QStringLiteral("(not in the library: %1)").arg(QLatin1String(name));
    }
    void OpenFolderAndWaitForStart() {
        window->OpenSource(CMediaOpenDialog::kSourceFolder, card.Root());
        ASSERT_EQ(window->m_recordings.Entries().size(), 2u);
        ASSERT_TRUE(WaitFor([&] { return window->m_nDeferredOpenCountdown == 0; }, 3000));
    }
    static bool Has(const std::string& calls, const std::string& call) {
        return calls.find(call) != std::string::npos;
    }
    // A list double-click opens once the players have let go of the last
    // recording.
    void WaitForListOpen() {
        ASSERT_TRUE(WaitFor([&] { return !window->Playback().WaitsForStop(); }));
    }
    // The calls since the last NewCalls once a held player was paused,
    // without the time queries that looked whether it runs.
    std::string CallsAfterHold(const std::string& held) {
        std::string calls;
        WaitFor(
            [&] { return Has(calls += NewCalls(), "libvlc_media_player_pause(" + held + ")"); });
        std::string kept;
        size_t from = 0;
        while (from < calls.size()) {
            size_t end = calls.find('\n', from);
            end = end == std::string::npos ? calls.size() : end + 1;
            const std::string line = calls.substr(from, end - from);
            if (line.rfind("libvlc_media_player_get_time(", 0) != 0)
                kept += line;
            from = end;
        }
        return kept;
    }
    qint64 FrontSerial() const { return window->m_frontPlayer.m_nMediaSerial; }
    // A time report of the current front or rear media, handled at once.
    void Report(PlayerMessage message, qint64 ms) {
        const qint64 serial =
            message == WM_REAR_TIME ? window->m_rearPlayer.m_nMediaSerial.load() : FrontSerial();
        QCoreApplication::postEvent(&window->Playback(),
                                    new CPlayerMessageEvent(message, ms, serial));
        QCoreApplication::processEvents();
    }
    // The first reports of both players after an opening, in step: the
    // rear player has no catching up to do.
    void InStepAfterOpening() {
        Report(WM_REAR_TIME, 900);
        Report(WM_PLAYER_TIME, 900);
    }
    // libVLC's report that the front player's picture shows.
    void ShowFirstPicture() {
        QCoreApplication::postEvent(&window->Playback(),
                                    new CPlayerMessageEvent(WM_PLAYER_VOUT, 1, FrontSerial()));
        QCoreApplication::processEvents();
    }

    TempCard card;
    std::unique_ptr<FakePlayerWindow> window;
    size_t m_seen = 0;
};

TEST_F(PlaybackFlowTest, FolderStartsTheFirstRecordingLaterOnBothPlayers) {
    NewCalls();
    window->OpenSource(CMediaOpenDialog::kSourceFolder, card.Root());
    EXPECT_TRUE(window->m_bOpening);
    EXPECT_EQ(window->m_nDeferredOpenCountdown, 5);
    EXPECT_FALSE(Has(NewCalls(), "libvlc_media_new_path")) << "a folder starts after a pause";
    ASSERT_TRUE(WaitFor([&] { return window->m_nDeferredOpenCountdown == 0; }, 3000));
    const std::string calls = NewCalls();
    const std::string front = "'" + Front("MOVA0010.MP4").toStdString() + "'";
    const std::string rear = "MOVA001R.MP4'";
    const size_t frontAt = calls.find(front);
    const size_t rearAt = calls.find(rear);
    ASSERT_NE(frontAt, std::string::npos) << calls;
    ASSERT_NE(rearAt, std::string::npos) << calls;
    EXPECT_LT(frontAt, rearAt);
    EXPECT_TRUE(Has(calls, "libvlc_media_player_play(P1)"));
    EXPECT_TRUE(Has(calls, "libvlc_media_player_play(P2)"));
    EXPECT_EQ(window->m_strCurrentFile, Front("MOVA0010.MP4"));
    EXPECT_FALSE(window->m_frontFrame.Idle());
    EXPECT_FALSE(window->m_rearFrame.Idle());

    // Until the first time report, list double-clicks wait.
    window->OnOpenFile(1);
    QTest::qWait(300);
    EXPECT_FALSE(Has(NewCalls(), "libvlc_media_new_path"));
    QCoreApplication::postEvent(&window->Playback(),
                                new CPlayerMessageEvent(WM_PLAYER_TIME, 1500, FrontSerial()));
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->m_bOpening);
}

TEST_F(PlaybackFlowTest, EndOfARecordingPlaysTheNextThenReturnsToTheFirstPaused) {
    OpenFolderAndWaitForStart();
    window->OnPlayerTime(100);
    NewCalls();
    window->Playback().HandleFrontEnd();
    std::string calls = NewCalls();
    EXPECT_TRUE(Has(calls, Front("MOVA0020.MP4").toStdString())) << calls;
    ShowFirstPicture();
    EXPECT_EQ(window->m_recordings.CurrentFile(), 1);
    // No rear file: the rear player is rebuilt, so its window lets go of
    // the last picture.
    EXPECT_TRUE(Has(calls, "libvlc_media_player_release(P2)")) << calls;

    window->Playback().HandleFrontEnd();
    calls = CallsAfterHold("P1");
    EXPECT_TRUE(Has(calls, Front("MOVA0010.MP4").toStdString())) << calls;
    EXPECT_EQ(calls.rfind("libvlc_media_player_pause(P1)") >
                  calls.rfind("libvlc_media_player_play(P1)"),
              true);
    EXPECT_EQ(window->m_recordings.CurrentFile(), 0);

    // Without auto play next, the ended recording is held at its start.
    window->OnCommand(IDC_AUTO_NEXT);
    EXPECT_FALSE(window->Playback().AutoNext());
    window->Playback().HandleFrontEnd();
    calls = CallsAfterHold("P1");
    EXPECT_FALSE(Has(calls, "libvlc_media_new_path")) << calls;
    EXPECT_TRUE(Has(calls, "libvlc_media_player_pause(P1)"));
}

TEST_F(PlaybackFlowTest, AnEndReportedByAReplacedRecordingIsNoEnd) {
    card.AddFile("DCIM/CAMR/MOVA002R.MP4", "rear");
    OpenFolderAndWaitForStart();
    window->OnPlayerTime(100);
    // Both cameras' recordings end together; the front's end is handled
    // first and opens the next recording, with its rear file, before the
    // rear's own end arrives.
    const qint64 frontEnded = window->m_frontPlayer.m_nMediaSerial;
    const qint64 rearEnded = window->m_rearPlayer.m_nMediaSerial;
    NewCalls();
    QCoreApplication::postEvent(&window->Playback(),
                                new CPlayerMessageEvent(WM_FRONT_END_REACHED, 1, frontEnded));
    QCoreApplication::postEvent(&window->Playback(),
                                new CPlayerMessageEvent(WM_REAR_END_REACHED, 1, rearEnded));
    // A second report of the first recording's end skips nothing either.
    QCoreApplication::postEvent(&window->Playback(),
                                new CPlayerMessageEvent(WM_FRONT_END_REACHED, 1, frontEnded));
    QCoreApplication::processEvents();
    ShowFirstPicture();
    std::string calls = NewCalls();
    EXPECT_EQ(window->m_recordings.CurrentFile(), 1);
    const size_t rearOpened = calls.find("MOVA002R.MP4'");
    ASSERT_NE(rearOpened, std::string::npos) << calls;
    EXPECT_NE(calls.find("libvlc_media_player_play(P2)", rearOpened), std::string::npos) << calls;
    EXPECT_EQ(calls.find("libvlc_media_player_pause(P2)", rearOpened), std::string::npos)
        << "the new rear recording is left playing\n"
        << calls;

    // The ends of what plays now are ends.
    QCoreApplication::postEvent(
        &window->Playback(),
        new CPlayerMessageEvent(WM_REAR_END_REACHED, 1, window->m_rearPlayer.m_nMediaSerial));
    QCoreApplication::processEvents();
    EXPECT_EQ(CallsAfterHold("P2"), "libvlc_media_player_stop(P2)\nlibvlc_media_player_play(P2)\n"
                                    "libvlc_media_player_pause(P2)\n");
    QCoreApplication::postEvent(
        &window->Playback(),
        new CPlayerMessageEvent(WM_FRONT_END_REACHED, 1, window->m_frontPlayer.m_nMediaSerial));
    QCoreApplication::processEvents();
    EXPECT_EQ(window->m_recordings.CurrentFile(), 0);
}

// Near its end the next recording is opened in the spare players (P3
// front, P4 rear) and held at its first picture; at the end they become
// the current ones without opening anything, the old pair is stopped, and
// its late reports change nothing.
TEST_F(PlaybackFlowTest, TheNextRecordingIsPreparedNearTheEndAndTakesOver) {
    card.AddFile("DCIM/CAMR/MOVA002R.MP4", "rear");
    OpenFolderAndWaitForStart();
    const std::string next = Front("MOVA0020.MP4").toStdString();
    const int64_t length = window->Playback().FrontLengthMs();
    ASSERT_GT(length, 4000);
    NewCalls();
    QCoreApplication::postEvent(
        &window->Playback(), new CPlayerMessageEvent(WM_PLAYER_TIME, length - 4000, FrontSerial()));
    QCoreApplication::processEvents();
    EXPECT_FALSE(Has(NewCalls(), next)) << "prepared too early";
    QCoreApplication::postEvent(
        &window->Playback(), new CPlayerMessageEvent(WM_PLAYER_TIME, length - 2000, FrontSerial()));
    QCoreApplication::processEvents();
    // Front first, held, back at its start; then the rear, held too.
    std::string calls = CallsAfterHold("P4");
    const size_t frontOpened = calls.find(next);
    const size_t rearOpened = calls.find("MOVA002R.MP4'");
    ASSERT_NE(frontOpened, std::string::npos) << calls;
    ASSERT_NE(rearOpened, std::string::npos) << calls;
    EXPECT_LT(calls.find("libvlc_media_player_pause(P3)"), rearOpened) << calls;
    EXPECT_TRUE(Has(calls, "libvlc_media_player_set_time(P3,0)")) << calls;
    EXPECT_FALSE(Has(calls, "(P1)")) << "the playing recording was touched\n" << calls;
    EXPECT_EQ(window->m_recordings.CurrentFile(), 0);

    const WId frontSurface = window->m_frontVideo.SurfaceWinId();
    const qint64 endedSerial = FrontSerial();
    QCoreApplication::postEvent(&window->Playback(),
                                new CPlayerMessageEvent(WM_FRONT_END_REACHED, 1, endedSerial));
    ASSERT_TRUE(WaitFor([&] { return window->m_recordings.CurrentFile() == 1; }));
    calls = NewCalls();
    EXPECT_FALSE(Has(calls, "libvlc_media_new_path")) << "opened afresh\n" << calls;
    EXPECT_TRUE(Has(calls, "libvlc_media_player_play(P3)")) << calls;
    EXPECT_TRUE(Has(calls, "libvlc_media_player_play(P4)")) << calls;
    EXPECT_NE(window->m_frontVideo.SurfaceWinId(), frontSurface) << "the prepared surface is shown";
    EXPECT_EQ(window->m_strRearFile.endsWith(QLatin1String("MOVA002R.MP4")), true);
    // The old pair is stopped once the new one plays.
    ASSERT_TRUE(WaitFor([&] {
        calls += NewCalls();
        return Has(calls, "libvlc_media_player_stop(P1)") &&
               Has(calls, "libvlc_media_player_stop(P2)");
    }));
    EXPECT_FALSE(Has(calls, "libvlc_media_player_stop(P3)")) << calls;

    // A second end of the old recording skips nothing.
    QCoreApplication::postEvent(&window->Playback(),
                                new CPlayerMessageEvent(WM_FRONT_END_REACHED, 1, endedSerial));
    QTest::qWait(50);
    EXPECT_EQ(window->m_recordings.CurrentFile(), 1);
    // The new recording's own end is one: the first recording, held.
    QCoreApplication::postEvent(&window->Playback(),
                                new CPlayerMessageEvent(WM_FRONT_END_REACHED, 1, FrontSerial()));
    EXPECT_TRUE(WaitFor([&] { return window->m_recordings.CurrentFile() == 0; }));
}

// In the last moments the prepared front player starts under the shown
// picture, before the end report, and the window changes to it before that
// report too: the picture does not stand still while the report comes and
// then while the new player reaches its first picture. Started once, not
// again at the change; the old recording's end report skips nothing.
TEST_F(PlaybackFlowTest, TheNextRecordingStartsUnderTheLastPicturesAheadOfTheEnd) {
    card.AddFile("DCIM/CAMR/MOVA002R.MP4", "rear");
    OpenFolderAndWaitForStart();
    const int64_t length = window->Playback().FrontLengthMs();
    ASSERT_GT(length, 4000);
    NewCalls();
    QCoreApplication::postEvent(
        &window->Playback(), new CPlayerMessageEvent(WM_PLAYER_TIME, length - 2000, FrontSerial()));
    QCoreApplication::processEvents();
    CallsAfterHold("P4");
    EXPECT_FALSE(window->Playback().PreloadRolls()) << "started two seconds ahead";

    const qint64 endedSerial = FrontSerial();
    QElapsedTimer sinceReport;
    sinceReport.start();
    QCoreApplication::postEvent(
        &window->Playback(), new CPlayerMessageEvent(WM_PLAYER_TIME, length - 400, FrontSerial()));
    std::string calls;
    ASSERT_TRUE(
        WaitFor([&] { return Has(calls += NewCalls(), "libvlc_media_player_play(P3)"); }, 2000))
        << calls;
    // Started a little before the end, not at the report: what it plays
    // under the shown picture is not seen.
    EXPECT_GE(sinceReport.elapsed(), 200);
    EXPECT_EQ(window->m_recordings.CurrentFile(), 0) << "changed before the last pictures";
    EXPECT_TRUE(window->Playback().PreloadRolls());
    EXPECT_TRUE(Has(calls, "libvlc_media_player_set_time(P3,0)")) << calls;
    EXPECT_FALSE(Has(calls, "(P4)")) << "the rear started ahead of the change\n" << calls;

    ASSERT_TRUE(WaitFor([&] { return window->m_recordings.CurrentFile() == 1; }, 2000))
        << "no change without the end report";
    calls = NewCalls();
    EXPECT_FALSE(Has(calls, "libvlc_media_player_play(P3)")) << "started again\n" << calls;
    EXPECT_FALSE(Has(calls, "libvlc_media_player_set_time(P3")) << calls;
    EXPECT_TRUE(Has(calls, "libvlc_media_player_play(P4)")) << calls;
    EXPECT_TRUE(Has(calls, "libvlc_audio_set_volume(P3,200)")) << "still silent\n" << calls;

    QCoreApplication::postEvent(&window->Playback(),
                                new CPlayerMessageEvent(WM_FRONT_END_REACHED, 1, endedSerial));
    QTest::qWait(50);
    EXPECT_EQ(window->m_recordings.CurrentFile(), 1);
}

// A pause in the last moments: the prepared player does not start under
// the paused picture, or stops if it had; no change comes without the end.
TEST_F(PlaybackFlowTest, APauseInTheLastMomentsKeepsTheNextRecordingFromStarting) {
    OpenFolderAndWaitForStart();
    const int64_t length = window->Playback().FrontLengthMs();
    for (const bool afterStart : {false, true}) {
        SCOPED_TRACE(afterStart ? "paused after the prepared player started"
                                : "paused before the prepared player started");
        window->PlayRecording(0, CKolvexDlg::PlayStart::List);
        WaitForListOpen();
        QCoreApplication::postEvent(
            &window->Playback(),
            new CPlayerMessageEvent(WM_PLAYER_TIME, length - 2000, FrontSerial()));
        QCoreApplication::processEvents();
        CallsAfterHold("P3");
        QCoreApplication::postEvent(
            &window->Playback(),
            new CPlayerMessageEvent(WM_PLAYER_TIME, length - 400, FrontSerial()));
        QCoreApplication::processEvents();
        std::string calls;
        if (afterStart) {
            ASSERT_TRUE(WaitFor(
                [&] { return Has(calls += NewCalls(), "libvlc_media_player_play(P3)"); }, 2000));
        }
        ASSERT_TRUE(window->Playback().FrontRunning());
        window->OnPlayPause();
        QTest::qWait(600);
        calls += NewCalls();
        EXPECT_FALSE(window->Playback().FrontRunning());
        EXPECT_FALSE(window->Playback().PreloadRolls());
        EXPECT_EQ(window->m_recordings.CurrentFile(), 0) << calls;
        if (afterStart) {
            EXPECT_TRUE(Has(calls, "libvlc_media_player_stop(P3)")) << calls;
        } else {
            EXPECT_FALSE(Has(calls, "libvlc_media_player_play(P3)")) << calls;
        }
    }
}

// What drops the prepared recording: it is stopped, and the end opens the
// next recording afresh. Without auto play next nothing is prepared.
TEST_F(PlaybackFlowTest, ASeekARateAStopOrAutoNextOffDropsThePreparedRecording) {
    OpenFolderAndWaitForStart();
    const std::string next = Front("MOVA0020.MP4").toStdString();
    struct Case {
        const char* what;
        std::function<void()> act;
    };
    FakePlayerWindow& w = *window;
    const int64_t nearEnd = w.Playback().FrontLengthMs() - 1000;
    const Case cases[] = {
        {"seek",
         [&] {
             w.Playback().SetPendingSeek(500);
             w.Playback().ApplyPendingSeek();
         }},
        {"rate", [&] { w.OnChangeRate(+1); }},
        {"stop", [&] { w.Playback().StopBoth(); }},
        {"auto play next off", [&] { w.OnCommand(IDC_AUTO_NEXT); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w.PlayRecording(0, CKolvexDlg::PlayStart::List);
        QCoreApplication::postEvent(
            &w.Playback(), new CPlayerMessageEvent(WM_PLAYER_TIME, nearEnd, FrontSerial()));
        QCoreApplication::processEvents();
        std::string calls = CallsAfterHold("P3");
        ASSERT_TRUE(Has(calls, next)) << calls;
        c.act();
        calls = NewCalls();
        EXPECT_TRUE(Has(calls, "libvlc_media_player_stop(P3)")) << calls;
        EXPECT_TRUE(w.Playback().PreloadedFront().isEmpty());
    }
    // Auto play next is off now: near the end nothing is prepared.
    w.PlayRecording(0, CKolvexDlg::PlayStart::List);
    NewCalls();
    QCoreApplication::postEvent(&w.Playback(),
                                new CPlayerMessageEvent(WM_PLAYER_TIME, nearEnd, FrontSerial()));
    QTest::qWait(100);
    EXPECT_FALSE(Has(NewCalls(), next));
    // On again, after a drop the end opens the next recording afresh.
    w.OnCommand(IDC_AUTO_NEXT);
    w.Playback().HandleFrontEnd();
    EXPECT_TRUE(Has(NewCalls(), next));
    EXPECT_TRUE(WaitFor([&] { return w.m_recordings.CurrentFile() == 1; }));
}

TEST_F(PlaybackFlowTest, ListDoubleClickPlaysThatRowAndAnEmptyRowDoesNothing) {
    OpenFolderAndWaitForStart();
    window->OnPlayerTime(100);
    NewCalls();
    window->OnOpenFile(-1);
    EXPECT_EQ(NewCalls(), "");
    window->OnOpenFile(1);
    WaitForListOpen();
    const std::string calls = NewCalls();
    EXPECT_LT(calls.find("libvlc_media_player_stop(P1)"),
              calls.find(Front("MOVA0020.MP4").toStdString()));
    EXPECT_TRUE(window->m_bOpening);
}

TEST_F(PlaybackFlowTest, RatesOverlayAndStop) {
    OpenFolderAndWaitForStart();
    NewCalls();
    window->OnCommand(IDC_FAST);
    std::string calls = NewCalls();
    EXPECT_TRUE(Has(calls, "libvlc_media_player_set_rate(P1,1.2)")) << calls;
    EXPECT_TRUE(Has(calls, "libvlc_media_player_set_rate(P2,1.2)"));
    EXPECT_TRUE(Has(calls, "'1.2 X'"));
    window->OnCommand(IDC_SLOW);
    EXPECT_TRUE(Has(NewCalls(), "libvlc_media_player_set_rate(P1,1)"));
    EXPECT_EQ(window->Playback().RateIndex(), 7);
    for (int i = 0; i < 30; ++i)
        window->OnCommand(IDC_FAST);
    EXPECT_EQ(window->Playback().RateIndex(), 17);
    EXPECT_TRUE(Has(NewCalls(), "'4.0 X'"));

    window->OnCommand(IDC_STOP);
    calls = NewCalls();
    EXPECT_TRUE(Has(calls, "libvlc_media_player_stop(P1)"));
    EXPECT_TRUE(Has(calls, "libvlc_media_player_stop(P2)"));
    EXPECT_TRUE(Has(calls, "libvlc_media_player_set_rate(P1,1)"));
    EXPECT_EQ(window->Playback().RateIndex(), 7);
    EXPECT_TRUE(window->m_frontFrame.Idle());
    EXPECT_TRUE(window->m_rearFrame.Idle());
    EXPECT_FALSE(window->m_btnPlay.isChecked());
}

// A seek while both play holds both players while they go there and lets
// go of both at one instant: libVLC starts each one's clock as it is let
// go of, so that the two play on in step however long each takes to decode
// the picture it was sent to. To the window the hold is no pause: its
// echoes leave the play button as it was, while the user's own pause,
// during the hold or after it, is one. A rear recording that ends before
// the target is not held there.
TEST_F(PlaybackFlowTest, ASeekWhileBothPlayLetsGoOfBothPlayersTogether) {
    OpenFolderAndWaitForStart();
    const int64_t length = window->Playback().FrontLengthMs();
    fake().setTimes(length, 1000);
    Report(WM_REAR_TIME, 1000);
    Report(WM_PLAYER_TIME, 1000);
    Report(WM_PLAYER_STATE, 3);
    ASSERT_TRUE(window->m_btnPlay.isChecked());
    NewCalls();

    window->Playback().SetPendingSeek(30000);
    window->Playback().ApplyPendingSeek();
    std::string calls = NewCalls();
    EXPECT_EQ(calls.find("libvlc_media_player_set_pause(P1,1)\n"
                         "libvlc_media_player_set_pause(P2,1)\n"
                         "libvlc_media_player_set_time(P1,30000)\n"),
              0u)
        << calls;
    EXPECT_TRUE(Has(calls, "libvlc_media_player_set_time(P2,30000)")) << calls;
    Report(WM_PLAYER_STATE, 4);
    EXPECT_TRUE(window->m_btnPlay.isChecked()) << "the hold read as a pause";
    ASSERT_TRUE(WaitFor([&] { return Has(calls += NewCalls(), "set_pause(P1,0)"); }, 1000));
    EXPECT_TRUE(Has(calls, "libvlc_media_player_set_pause(P1,0)\n"
                           "libvlc_media_player_set_pause(P2,0)\n"))
        << calls;
    Report(WM_PLAYER_STATE, 3);
    EXPECT_TRUE(window->m_btnPlay.isChecked());
    Report(WM_PLAYER_STATE, 4);
    EXPECT_FALSE(window->m_btnPlay.isChecked()) << "a pause after the hold was taken for its echo";

    // Paused by the user while held: both are let go of and paused, and
    // the pause shows.
    Report(WM_PLAYER_STATE, 3);
    window->Playback().SetPendingSeek(20000);
    window->Playback().ApplyPendingSeek();
    NewCalls();
    window->OnPlayPause();
    calls = NewCalls();
    EXPECT_TRUE(Has(calls, "libvlc_media_player_set_pause(P1,0)\n"
                           "libvlc_media_player_set_pause(P2,0)\n"))
        << calls;
    EXPECT_LT(calls.find("set_pause(P1,0)"), calls.find("libvlc_media_player_pause(P1)")) << calls;
    EXPECT_TRUE(Has(calls, "libvlc_media_player_pause(P2)")) << calls;
    for (const int state : {4, 3, 4})
        Report(WM_PLAYER_STATE, state);
    EXPECT_FALSE(window->m_btnPlay.isChecked());
    QTest::qWait(CPairedStart::kHoldMs + 100);
    EXPECT_FALSE(Has(NewCalls(), "set_pause")) << "let go of twice";

    // Playing again, to where the rear recording has ended.
    window->OnPlayPause();
    NewCalls();
    window->Playback().SetPendingSeek(length - 100);
    window->Playback().ApplyPendingSeek();
    calls = NewCalls();
    EXPECT_FALSE(Has(calls, "set_pause")) << calls;
    EXPECT_TRUE(Has(calls, "libvlc_media_player_set_time(P1," + std::to_string(length - 100)));
}

// Opened, the two players start each when its own decoder is ready. At
// the first front report with a rear one to compare, a rear player more
// than 20 ms off catches up, once: it is held 250 ms ahead of the front
// one, at the picture it is to show then, and let go of when the front
// one's time gets there, as its reports tell; the front player is not
// touched. One within 20 ms is left to the rear follower.
TEST_F(PlaybackFlowTest, ARearPlayerThatOpenedOffCatchesUpWithTheFrontOne) {
    struct Case {
        int64_t rearMs;
        bool catches;
    };
    for (const Case& c : {Case{1000, true}, Case{1230, true}, Case{1110, false}}) {
        SCOPED_TRACE(c.rearMs);
        fake().setTimes(60000, 0);
        OpenFolderAndWaitForStart();
        // No rear report yet, then one of 0, which comes while the rear
        // player still opens: nothing to compare.
        Report(WM_PLAYER_TIME, 1100);
        Report(WM_REAR_TIME, 0);
        Report(WM_PLAYER_TIME, 1110);
        EXPECT_FALSE(Has(NewCalls(), "set_pause"));
        Report(WM_REAR_TIME, c.rearMs);
        Report(WM_PLAYER_TIME, 1120);
        std::string calls = NewCalls();
        EXPECT_EQ(Has(calls, "libvlc_media_player_set_pause(P2,1)\n"
                             "libvlc_media_player_set_time(P2,1370)\n"),
                  c.catches)
            << calls;
        EXPECT_FALSE(Has(calls, "(P1,")) << calls;
        if (c.catches) {
            // The front player's next report says it is 200 ms later than
            // its last one carried on: the rear one waits for it.
            Report(WM_PLAYER_TIME, 920);
            QTest::qWait(300);
            EXPECT_FALSE(Has(calls += NewCalls(), "set_pause(P2,0)")) << calls;
            EXPECT_TRUE(WaitFor([&] { return Has(calls += NewCalls(), "set_pause(P2,0)"); }, 1000));
        }
        // Once per opening.
        Report(WM_REAR_TIME, 1250);
        Report(WM_PLAYER_TIME, 1370);
        calls = NewCalls();
        EXPECT_FALSE(Has(calls, "set_pause")) << calls;
        EXPECT_FALSE(Has(calls, "set_time")) << calls;
    }
}

// A seek while the rear player catches up: the two are let go of together
// when the seek's hold ends, not the rear one on its own before.
TEST_F(PlaybackFlowTest, ASeekWhileTheRearCatchesUpLetsGoOfBothTogether) {
    fake().setTimes(60000, 0);
    OpenFolderAndWaitForStart();
    Report(WM_REAR_TIME, 1000);
    Report(WM_PLAYER_TIME, 1120);
    ASSERT_TRUE(Has(NewCalls(), "libvlc_media_player_set_pause(P2,1)"));

    window->Playback().SetPendingSeek(30000);
    window->Playback().ApplyPendingSeek();
    QTest::qWait(CPairedStart::kHoldMs + 150);
    const std::string calls = NewCalls();
    const size_t sought = calls.find("libvlc_media_player_set_time(P2,30000)");
    ASSERT_NE(sought, std::string::npos) << calls;
    const std::string after = calls.substr(sought);
    EXPECT_EQ(after.find("set_pause(P2,0)"), after.rfind("set_pause(P2,0)")) << calls;
    EXPECT_TRUE(Has(after, "libvlc_media_player_set_pause(P1,0)\n"
                           "libvlc_media_player_set_pause(P2,0)\n"))
        << calls;
}

TEST_F(PlaybackFlowTest, SeekWaitsForTheTimerAndReachesBothPlayers) {
    OpenFolderAndWaitForStart();
    NewCalls();
    // The recordings are listed as 60,000 ms long: a step of 60 ms.
    window->m_positionSlider.setValue(500);
    window->OnSeekChanged();
    EXPECT_EQ(window->Playback().PendingSeek(), 30000);
    EXPECT_FALSE(Has(NewCalls(), "set_time"));
    // Time reports do not pull the slider back while the seek waits.
    window->OnPlayerTime(100);
    ASSERT_TRUE(WaitFor([&] { return !window->Playback().PendingSeek(); }, 2000));
    const std::string calls = NewCalls();
    EXPECT_TRUE(Has(calls, "libvlc_media_player_set_time(P1,30000)")) << calls;
    EXPECT_TRUE(Has(calls, "libvlc_media_player_set_time(P2,30000)"));

    window->OnPlayerTime(30100);
    EXPECT_TRUE(WaitFor([&] { return window->m_positionSlider.value() == 501; }));
}

// The sliders, the video surfaces and frames, the full-screen controls and
// the configuration dialog tell the window what the user did through their
// signals; each action has its effect on the players or the window.
TEST_F(PlaybackFlowTest, TheControlsAndTheConfigurationDialogReachTheWindow) {
    OpenFolderAndWaitForStart();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto clickAt = [](QWidget& widget, int permille) {
        QTest::mouseClick(&widget, Qt::LeftButton, {},
                          QPoint(widget.width() * permille / 1000, widget.height() / 2));
    };
    auto seekReached = [&](const char* player) {
        std::string calls;
        return WaitFor([&] {
            calls += NewCalls();
            return Has(calls, std::string("libvlc_media_player_set_time(") + player + ",");
        });
    };
    const int fullScreenBefore = window->m_bFullScreen;
    struct Case {
        const char* what;
        std::function<void()> act;
        std::function<bool()> tookEffect;
    };
    const Case cases[] = {
        {"volume slider click", [&] { clickAt(window->m_volumeSlider, 250); },
         [&] {
             return Has(NewCalls(), "libvlc_audio_set_volume(P1," +
                                        std::to_string(2 * window->m_volumeSlider.value()) + ")");
         }},
        {"position slider click", [&] { clickAt(window->m_positionSlider, 500); },
         [&] { return seekReached("P1"); }},
        {"front surface double-click",
         [&] { QTest::mouseDClick(&window->m_frontVideo, Qt::LeftButton, {}, QPoint(20, 20)); },
         [&] { return window->m_bFullScreen != fullScreenBefore; }},
        {"full-screen controls' slider click",
         [&] { clickAt(window->m_fullScreenControls.Slider(), 250); },
         [&] { return seekReached("P1"); }},
        {"rear frame double-click",
         [&] { QTest::mouseDClick(&window->m_rearFrame, Qt::LeftButton, {}, QPoint(5, 5)); },
         [&] { return window->m_bFullScreen == fullScreenBefore; }},
        {"configuration dialog, OK with Russian chosen",
         [&] {
             QTimer::singleShot(0, window.get(), [] {
                 auto* dialog = qobject_cast<CTavloConfigDlg*>(QApplication::activeModalWidget());
                 if (!dialog)
                     return;
                 dialog->m_cbLanguage->setCurrentIndex(FindLanguageIndex("RUS"));
                 dialog->m_btnOk->click();
             });
             window->OnCommand(IDC_CONFIG);
         },
         [&] {
             return WaitFor([&] {
                 return window->m_groupList.model()->headerData(0, Qt::Horizontal).toString() ==
                        QString::fromUtf8("Группа");
             });
         }},
    };
    for (const Case& c : cases) {
        NewCalls();
        c.act();
        EXPECT_TRUE(c.tookEffect()) << c.what;
    }
    CAppSettings::GetInstance().SetLanguage(kEnglishIndex);
}

TEST_F(PlaybackFlowTest, VolumeMuteAndPlayButtonFollowThePlayer) {
    NewCalls();
    window->m_volumeSlider.setValue(50);
    window->OnVolumeChanged();
    std::string calls = NewCalls();
    EXPECT_TRUE(Has(calls, "libvlc_audio_set_volume(P1,100)")) << calls;
    EXPECT_FALSE(Has(calls, "(P2,"));
    window->m_btnMute.setChecked(true);
    window->OnCommand(IDC_MUTE);
    EXPECT_TRUE(Has(NewCalls(), "libvlc_audio_set_mute(P1,1)"));

    // With nothing opened, play only resets the button.
    window->m_btnPlay.setChecked(true);
    window->OnCommand(IDC_PLAY);
    EXPECT_FALSE(window->m_btnPlay.isChecked());
    EXPECT_FALSE(Has(NewCalls(), "libvlc_media_player_play"));

    window->OnPlayerState(3);
    EXPECT_TRUE(window->m_btnPlay.isChecked());
    window->OnPlayerState(4);
    EXPECT_FALSE(window->m_btnPlay.isChecked());
    window->OnPlayerState(9);
    EXPECT_FALSE(window->m_btnPlay.isChecked());
}

TEST_F(PlaybackFlowTest, SingleFileAndEmptyFolder) {
    NewCalls();
    window->OpenSource(CMediaOpenDialog::kSourceFile, card.Root() + "/DCIM/CAMF/MOVA0020.MP4");
    EXPECT_EQ(window->m_recordings.Entries().size(), 1u);
    EXPECT_FALSE(window->m_bOpening);
    EXPECT_TRUE(Has(NewCalls(), Front("MOVA0020.MP4").toStdString()));
    EXPECT_TRUE(window->m_btnPlay.isChecked());

    QTemporaryDir empty;
    window->OpenSource(CMediaOpenDialog::kSourceFolder, empty.path());
    EXPECT_TRUE(window->m_recordings.Entries().empty());
    EXPECT_FALSE(window->m_bOpening);
    EXPECT_EQ(window->m_nDeferredOpenCountdown, 0);
}

TEST_F(PlaybackFlowTest, TheOverlayIsAppliedElevenTimesMoreAndTheRearEndIsHeld) {
    OpenFolderAndWaitForStart();
    NewCalls();
    window->Playback().RestartRateOverlay();
    QTest::qWait(4500);
    const std::string calls = NewCalls();
    size_t applied = 0;
    for (size_t at = calls.find("marquee_string(P1"); at != std::string::npos;
         at = calls.find("marquee_string(P1", at + 1))
        ++applied;
    EXPECT_EQ(applied, 12u) << "once at once, then on 11 ticks";

    window->Playback().HandleRearEnd();
    EXPECT_EQ(CallsAfterHold("P2"), "libvlc_media_player_stop(P2)\nlibvlc_media_player_play(P2)\n"
                                    "libvlc_media_player_pause(P2)\n");
}

// The rear player nudged faster to catch up goes back to the front's rate
// when its last half second ends the following: nudged on, it would end,
// and start the next recording, ahead of the front.
TEST_F(PlaybackFlowTest, ANudgedRearGoesBackToTheFrontsRateWhenItsEndNears) {
    OpenFolderAndWaitForStart();
    InStepAfterOpening();
    NewCalls();
    // The rear 80 ms behind, tick after tick.
    for (int tick = 0; tick < 6; ++tick) {
        Report(WM_REAR_TIME, 1000 + tick * 250);
        Report(WM_PLAYER_TIME, 1080 + tick * 250);
    }
    std::string calls = NewCalls();
    ASSERT_TRUE(Has(calls, "libvlc_media_player_set_rate(P2,1.08)")) << calls;
    ASSERT_FALSE(Has(calls, "libvlc_media_player_set_rate(P2,1)\n")) << calls;

    const int64_t rearLength = window->m_rearPlayer.GetLength();
    Report(WM_REAR_TIME, rearLength - 420);
    Report(WM_PLAYER_TIME, rearLength - 340);
    calls = NewCalls();
    EXPECT_TRUE(Has(calls, "libvlc_media_player_set_rate(P2,1)\n")) << calls;
    EXPECT_FALSE(Has(calls, "libvlc_media_player_set_rate(P1")) << calls;
}

// Nor is it corrected while the next recording is prepared: a nudge under
// way ends, and no new one starts however far behind the rear seems.
TEST_F(PlaybackFlowTest, TheRearIsLeftAloneWhileTheNextRecordingIsPrepared) {
    OpenFolderAndWaitForStart();
    const int64_t length = window->Playback().FrontLengthMs();
    // The rear recording as long as the front one: its own end is not near.
    fake().setTimes(length, 1000);
    InStepAfterOpening();
    NewCalls();
    for (int tick = 0; tick < 6; ++tick) {
        Report(WM_REAR_TIME, 1000 + tick * 250);
        Report(WM_PLAYER_TIME, 1080 + tick * 250);
    }
    ASSERT_TRUE(Has(NewCalls(), "libvlc_media_player_set_rate(P2,1.08)"));

    Report(WM_REAR_TIME, length - 2080);
    Report(WM_PLAYER_TIME, length - 2000);
    ASSERT_FALSE(window->Playback().PreloadedFront().isEmpty());
    std::string calls = NewCalls();
    EXPECT_TRUE(Has(calls, "libvlc_media_player_set_rate(P2,1)\n")) << calls;
    for (int tick = 1; tick < 6; ++tick) {
        Report(WM_REAR_TIME, length - 2080 + tick * 250);
        Report(WM_PLAYER_TIME, length - 2000 + tick * 250);
    }
    calls = NewCalls();
    EXPECT_FALSE(Has(calls, "set_rate(P2,1.08)")) << calls;
    EXPECT_FALSE(Has(calls, "set_time(P2")) << calls;
}

// libVLC seeks on its own thread and reports the time played before for a
// while: such a report after a seek back from the last seconds must not
// prepare the next recording again (which would also leave the rear
// unfollowed for the rest of the recording), while the reports from where
// the seek landed count as ever.
TEST_F(PlaybackFlowTest, ATimeReportedBeforeASeekTookEffectIsNoTime) {
    OpenFolderAndWaitForStart();
    const std::string next = Front("MOVA0020.MP4").toStdString();
    const int64_t length = window->Playback().FrontLengthMs();
    fake().setTimes(length, 1000);
    Report(WM_PLAYER_TIME, length - 1500);
    ASSERT_TRUE(Has(CallsAfterHold("P3"), next));

    window->Playback().SetPendingSeek(3000);
    window->Playback().ApplyPendingSeek();
    ASSERT_TRUE(window->Playback().PreloadedFront().isEmpty());
    NewCalls();
    Report(WM_REAR_TIME, length - 1400);
    Report(WM_PLAYER_TIME, length - 1250);
    QTest::qWait(50);
    EXPECT_FALSE(Has(NewCalls(), next)) << "prepared again by the time before the seek";
    EXPECT_TRUE(window->Playback().PreloadedFront().isEmpty());

    // Landed: the rear 80 ms behind is followed again.
    for (int tick = 0; tick < 6; ++tick) {
        Report(WM_REAR_TIME, 3000 + tick * 250);
        Report(WM_PLAYER_TIME, 3080 + tick * 250);
    }
    EXPECT_TRUE(Has(NewCalls(), "libvlc_media_player_set_rate(P2,1.08)"));
    Report(WM_PLAYER_TIME, length - 2000);
    EXPECT_FALSE(window->Playback().PreloadedFront().isEmpty()) << "the end nears again";
}

TEST_F(PlaybackFlowTest, APlayerErrorIsShownOnceAndPlaybackGoesOn) {
    OpenFolderAndWaitForStart();
    NewCalls();
    BoxAnswer answer(QMessageBox::Ok);
    QCoreApplication::postEvent(&window->Playback(),
                                new CPlayerMessageEvent(WM_PLAYER_ERROR, 1, FrontSerial()));
    ASSERT_TRUE(WaitFor([&] { return !answer.m_texts.isEmpty(); }));
    // It names the recording that could not be played (a pulled card).
    EXPECT_EQ(
        answer.m_texts,
        QStringList{QStringLiteral("Media player encountered an error.\n\n") +
                    Front("MOVA0010.MP4").replace(QStringLiteral("//"), QStringLiteral("/"))});
    EXPECT_FALSE(Has(NewCalls(), "_stop("));
    // The lists stay usable: another recording starts.
    window->OnPlayerTime(100);
    window->OnOpenFile(1);
    WaitForListOpen();
    EXPECT_TRUE(Has(NewCalls(), Front("MOVA0020.MP4").toStdString()));
}

// Without a usable libVLC (KOLVEX_LIBVLC naming a missing file): two
// warnings that name the file tried and the variable (also on standard
// error), then a window that lists the card, plays nothing and offers no
// snapshot.
TEST(PlayerMissingTest, TheWindowWarnsTwiceThenListsWithoutPlaying) {
    class Window : public CKolvexDlg {
    public:
        Window() : CKolvexDlg(Options{false, {}}) {}
        QString ChooseSnapshotPath() override {
            ++asked;
            return QStringLiteral("/tmp/never-written.png");
        }
        int asked = 0;
    };
    TempCard card;
    card.AddRecording("DCIM/MOVA0010.MP4", "2015-06-01 10:00:00");
    const QByteArray old = qgetenv("KOLVEX_LIBVLC");
    qputenv("KOLVEX_LIBVLC", "/nonexistent/libvlc.so.5");
    Window window;
    EXPECT_FALSE(window.m_frontPlayer.m_bUsable);
    EXPECT_FALSE(window.m_rearPlayer.m_bUsable);
    BoxAnswer answer(QMessageBox::Ok);
    ::testing::internal::CaptureStderr();
    window.OnInitDialog();
    const std::string stderrText = ::testing::internal::GetCapturedStderr();
    qputenv("KOLVEX_LIBVLC", old);
    ASSERT_EQ(answer.m_texts.size(), 2);
    for (const QString& text : answer.m_texts) {
        EXPECT_TRUE(text.contains(QStringLiteral("/nonexistent/libvlc.so.5")) &&
                    text.contains(QStringLiteral("KOLVEX_LIBVLC")))
            << text.toStdString();
    }
    EXPECT_NE(stderrText.find("\"/nonexistent/libvlc.so.5\"; KOLVEX_LIBVLC"), std::string::npos)
        << stderrText;
    window.OpenSource(CMediaOpenDialog::kSourceFolder, card.Root());
    EXPECT_EQ(window.m_recordings.Entries().size(), 1u);
    ASSERT_TRUE(WaitFor([&] { return window.m_nDeferredOpenCountdown == 0; }));
    for (int command : {IDC_PLAY, IDC_FAST, IDC_STOP, IDC_PLAY})
        window.OnCommand(command);
    EXPECT_FALSE(window.m_frontFrame.Idle());
    window.OnCommand(IDC_SNAPSHOT);
    EXPECT_EQ(window.asked, 0) << "asked for a file it cannot write";
    ASSERT_EQ(answer.m_texts.size(), 3);
    EXPECT_EQ(answer.m_texts[2], LoadLangString(StringId::SnapshotUnavailable));
}

} // namespace
} // namespace kolvex::testing
