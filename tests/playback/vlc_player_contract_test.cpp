// The player against a recording libVLC stand-in: which libVLC functions each
// operation calls, in which order and with which arguments, what the flags
// say afterwards, and how a broken or missing library is survived.

#include "fake_vlc_library.h"
#include "vlc_player.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// One library loaded once for the process and shared by every test; SetUp resets it so each test
// starts with an empty log and no live handles.
const FakeVlcLibrary& fake() {
    static const FakeVlcLibrary library(KOLVEX_FAKE_VLC_PATH);
    return library;
}

// Each expected call is followed by a newline to match the fake's one-line-per-call log; an empty
// list yields "".
std::string lines(std::initializer_list<const char*> calls) {
    std::string joined;
    for (const char* call : calls) {
        joined += call;
        joined += '\n';
    }
    return joined;
}

// Snapshot of the player's state compared as a whole, so one EXPECT covers all four fields.
struct Flags {
    int usable, playing, paused, volume;
    bool operator==(const Flags&) const = default;
};

// m_bUsable is atomic and read with load; the other fields are copied as they are.
Flags flagsOf(const CVlcPlayer& p) {
    return {p.m_bUsable.load(), p.m_bPlaying, p.m_bPaused, p.m_nVolume};
}

void PrintTo(const Flags& f, std::ostream* os) {
    *os << "{usable " << f.usable << ", playing " << f.playing << ", paused " << f.paused
        << ", volume " << f.volume << "}";
}

class VlcPlayerContract : public ::testing::Test {
protected:
    void SetUp() override {
        // ASSERT stops the test when the fake did not load, naming the path it tried.
        ASSERT_TRUE(fake().loaded()) << fake().path();
        fake().reset();
    }
    // Fresh player whose construction calls are already checked elsewhere.
    std::unique_ptr<CVlcPlayer> makePlayer() {
        // The log is cleared after construction so newCalls shows only the calls made by the
        // operation under test.
        auto player = std::make_unique<CVlcPlayer>(fake().path());
        clearLog();
        return player;
    }
    // m_logStart is an offset into the fake's log; newCalls returns everything written after it.
    void clearLog() { m_logStart = fake().log().size(); }
    std::string newCalls() const { return fake().log().substr(m_logStart); }

    size_t m_logStart = 0;
};

TEST_F(VlcPlayerContract, ConstructionCreatesInstanceAndPlayerAtFullVolume) {
    CVlcPlayer player(fake().path());
    // Construction order: instance, player on it, player's event manager, then volume 200. I1, P1
    // and E1 are the fake's names for the first handles of each kind.
    EXPECT_EQ(fake().log(),
              lines({"libvlc_new(5,-I,dummy,--ignore-config,--plugin-path=./plugins,--no-osd)",
                     "libvlc_media_player_new(I1)", "libvlc_media_player_event_manager(P1)",
                     "libvlc_audio_set_volume(P1,200)"}));
    // A new player is usable, not playing and counts as paused, at volume 200, with no media,
    // callback or path yet.
    EXPECT_EQ(flagsOf(player), (Flags{1, 0, 1, 200}));
    EXPECT_EQ(player.m_pMedia, nullptr);
    EXPECT_EQ(player.m_pfnEventCallback, nullptr);
    EXPECT_EQ(player.m_strMediaPath, "");
}

// On a display whose OpenGL is drawn in software, players made from then on
// decode in software without looking for a hardware decoder; players made
// before keep theirs, and the choice can be taken back.
TEST_F(VlcPlayerContract, PlayersMadeForSoftwareDecodingOnlyRuleOutHardwareDecoders) {
    // The setting is static and read at construction: the player made while it is on passes a
    // sixth argument, --avcodec-hw=none, to libvlc_new, and the one made after it is turned off
    // passes the usual five.
    CVlcPlayer::SetSoftwareDecodingOnly(true);
    { CVlcPlayer player(fake().path()); }
    CVlcPlayer::SetSoftwareDecodingOnly(false);
    { CVlcPlayer player(fake().path()); }
    // Both constructions are in the log, so each is searched for rather than the log being
    // compared whole.
    const std::string log = fake().log();
    EXPECT_NE(log.find("libvlc_new(6,-I,dummy,--ignore-config,--plugin-path=./plugins,--no-osd,"
                       "--avcodec-hw=none)"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("libvlc_new(5,-I,dummy,--ignore-config,--plugin-path=./plugins,--no-osd)"),
              std::string::npos)
        << log;
    // Turned off again above, so later tests build players with the default arguments.
    EXPECT_FALSE(CVlcPlayer::DecodesInSoftwareOnly());
}

TEST_F(VlcPlayerContract, DestructionReleasesEverythingItCreated) {
    {
        CVlcPlayer player(fake().path());
        player.OpenMedia("/a.mp4");
        player.OpenMedia("/b.mp4"); // the first media must not leak
        clearLog();
    }
    // Teardown releases player, then the one remaining media (M2, since M1 went when B was
    // opened), then instance; no handle stays live.
    EXPECT_EQ(newCalls(), lines({"libvlc_media_player_release(P1)", "libvlc_media_release(M2)",
                                 "libvlc_release(I1)"}));
    EXPECT_EQ(fake().liveHandles(), 0);
}

struct OperationCase {
    const char* name;
    std::function<void(CVlcPlayer&)> run;
    std::string calls;
    Flags flags;
};

TEST_F(VlcPlayerContract, EachOperationMakesItsCallsAndSetsItsFlags) {
    // Stop clears both playing and paused, Pause sets paused and clears playing, and Play does the
    // reverse. SetWindow logs 0x2a00007 in decimal as 44040199. SetTime passes a value beyond 32
    // bits unchanged. TakeSnapshot with a null path makes no call. OpenMedia first applies the
    // stored volume, then creates the media, adds :ffmpeg-hw, sets it on the player and turns key
    // and mouse input off; a null path opens ''.
    const std::vector<OperationCase> cases = {
        {"Play",
         [](CVlcPlayer& p) { p.Play(); },
         lines({"libvlc_media_player_play(P1)"}),
         {1, 1, 0, 200}},
        {"Pause",
         [](CVlcPlayer& p) { p.Pause(); },
         lines({"libvlc_media_player_pause(P1)"}),
         {1, 0, 1, 200}},
        {"Stop",
         [](CVlcPlayer& p) { p.Stop(); },
         lines({"libvlc_media_player_stop(P1)"}),
         {1, 0, 0, 200}},
        {"Play, Pause",
         [](CVlcPlayer& p) { p.Play(), p.Pause(); },
         lines({"libvlc_media_player_play(P1)", "libvlc_media_player_pause(P1)"}),
         {1, 0, 1, 200}},
        {"Pause, Stop",
         [](CVlcPlayer& p) { p.Pause(), p.Stop(); },
         lines({"libvlc_media_player_pause(P1)", "libvlc_media_player_stop(P1)"}),
         {1, 0, 0, 200}},
        {"Pause, Play",
         [](CVlcPlayer& p) { p.Pause(), p.Play(); },
         lines({"libvlc_media_player_pause(P1)", "libvlc_media_player_play(P1)"}),
         {1, 1, 0, 200}},
        {"Stop, Play",
         [](CVlcPlayer& p) { p.Stop(), p.Play(); },
         lines({"libvlc_media_player_stop(P1)", "libvlc_media_player_play(P1)"}),
         {1, 1, 0, 200}},
        {"SetWindow",
         [](CVlcPlayer& p) { p.SetWindow(0x2a00007); },
         lines({"libvlc_media_player_set_xwindow(P1,44040199)"}),
         {1, 0, 1, 200}},
        {"SetRate",
         [](CVlcPlayer& p) { p.SetRate(0.5f); },
         lines({"libvlc_media_player_set_rate(P1,0.5)"}),
         {1, 0, 1, 200}},
        {"SetTime",
         [](CVlcPlayer& p) { p.SetTime(5'000'000'000LL); },
         lines({"libvlc_media_player_set_time(P1,5000000000)"}),
         {1, 0, 1, 200}},
        {"SetVolume",
         [](CVlcPlayer& p) { p.SetVolume(100); },
         lines({"libvlc_audio_set_volume(P1,100)"}),
         {1, 0, 1, 100}},
        {"SetMute on",
         [](CVlcPlayer& p) { p.SetMute(true); },
         lines({"libvlc_audio_set_mute(P1,1)"}),
         {1, 0, 1, 200}},
        {"SetMute off",
         [](CVlcPlayer& p) { p.SetMute(false); },
         lines({"libvlc_audio_set_mute(P1,0)"}),
         {1, 0, 1, 200}},
        {"TakeSnapshot",
         [](CVlcPlayer& p) { p.TakeSnapshot("/tmp/shot é.jpg"); },
         lines({"libvlc_video_take_snapshot(P1,0,/tmp/shot é.jpg,0,0)"}),
         {1, 0, 1, 200}},
        {"TakeSnapshot without a path",
         [](CVlcPlayer& p) { p.TakeSnapshot(nullptr); },
         "",
         {1, 0, 1, 200}},
        {"OpenMedia",
         [](CVlcPlayer& p) { p.OpenMedia("/cards/FILE0001.MP4"); },
         lines({"libvlc_audio_set_volume(P1,200)",
                "libvlc_media_new_path(I1,'/cards/FILE0001.MP4')",
                "libvlc_media_add_option(M1,:ffmpeg-hw)", "libvlc_media_player_set_media(P1,M1)",
                "libvlc_video_set_key_input(P1,0)", "libvlc_video_set_mouse_input(P1,0)"}),
         {1, 0, 1, 200}},
        {"OpenMedia with a null path opens the empty path",
         [](CVlcPlayer& p) { p.OpenMedia(nullptr); },
         lines({"libvlc_audio_set_volume(P1,200)", "libvlc_media_new_path(I1,'')",
                "libvlc_media_add_option(M1,:ffmpeg-hw)", "libvlc_media_player_set_media(P1,M1)",
                "libvlc_video_set_key_input(P1,0)", "libvlc_video_set_mouse_input(P1,0)"}),
         {1, 0, 1, 200}},
        {"OpenMedia uses the volume set before",
         [](CVlcPlayer& p) { p.SetVolume(40), p.OpenMedia("x"); },
         lines({"libvlc_audio_set_volume(P1,40)", "libvlc_audio_set_volume(P1,40)",
                "libvlc_media_new_path(I1,'x')", "libvlc_media_add_option(M1,:ffmpeg-hw)",
                "libvlc_media_player_set_media(P1,M1)", "libvlc_video_set_key_input(P1,0)",
                "libvlc_video_set_mouse_input(P1,0)"}),
         {1, 0, 1, 40}},
    };
    // The fake is reset per case so handle names restart at I1, P1 and M1 and the expected lines
    // stay the same across cases.
    for (const OperationCase& c : cases) {
        SCOPED_TRACE(c.name);
        fake().reset();
        auto player = makePlayer();
        c.run(*player);
        EXPECT_EQ(newCalls(), c.calls);
        EXPECT_EQ(flagsOf(*player), c.flags);
    }
}

TEST_F(VlcPlayerContract, QueriesReturnWhatLibvlcReports) {
    auto player = makePlayer();
    // The fake reports a length of 4200 and a time of 1234; the player returns them as they are,
    // one call each.
    EXPECT_EQ(player->GetLength(), 4200);
    EXPECT_EQ(player->GetTime(), 1234);
    EXPECT_EQ(newCalls(),
              lines({"libvlc_media_player_get_length(P1)", "libvlc_media_player_get_time(P1)"}));
}

TEST_F(VlcPlayerContract, OpenMediaRemembersPathAndReplacesTheMedia) {
    auto player = makePlayer();
    // Opening a second media releases the first, so only instance, player and M2 stay live.
    player->OpenMedia("/card/A.MP4");
    player->OpenMedia("/card/B.MP4");
    EXPECT_EQ(player->m_strMediaPath, "/card/B.MP4");
    // Only the newest media stays referenced by us.
    EXPECT_NE(newCalls().find("libvlc_media_release(M1)"), std::string::npos);
    EXPECT_EQ(fake().liveHandles(), 3); // instance, player, media 2
    // A null path clears the remembered path instead of keeping B's.
    player->OpenMedia(nullptr);
    EXPECT_EQ(player->m_strMediaPath, "");
}

TEST_F(VlcPlayerContract, OpenMediaThatLibvlcRefusesLeavesNoMedia) {
    auto player = makePlayer();
    player->OpenMedia("/card/A.MP4");
    clearLog();
    // failNext makes only the next media creation fail.
    fake().failNext("libvlc_media_new_path");
    player->OpenMedia("/card/missing.MP4");
    // The old media is released after the failed creation, so the player holds no media but stays
    // usable.
    EXPECT_EQ(newCalls(),
              lines({"libvlc_audio_set_volume(P1,200)",
                     "libvlc_media_new_path(I1,'/card/missing.MP4')", "libvlc_media_release(M1)"}));
    EXPECT_EQ(player->m_pMedia, nullptr);
    EXPECT_EQ(player->m_bUsable, 1);
    // With no media left, Recreate has nothing to rebuild and returns false.
    EXPECT_FALSE(player->Recreate()); // nothing opened any more
}

TEST_F(VlcPlayerContract, ShowMarqueeSetsTextThenSevenSettingsInOrder) {
    auto player = makePlayer();
    // The text is set first, then seven integer settings in a fixed order; the second argument,
    // 72, goes into the first of them and the third argument, 1, into the last.
    EXPECT_TRUE(player->ShowMarquee("2.0 X", 72, 1));
    EXPECT_EQ(
        newCalls(),
        lines({"libvlc_video_set_marquee_string(P1,1,'2.0 X')",
               "libvlc_video_set_marquee_int(P1,6,72)", "libvlc_video_set_marquee_int(P1,3,255)",
               "libvlc_video_set_marquee_int(P1,2,-16711936)",
               "libvlc_video_set_marquee_int(P1,7,-1)", "libvlc_video_set_marquee_int(P1,8,0)",
               "libvlc_video_set_marquee_int(P1,9,0)", "libvlc_video_set_marquee_int(P1,0,1)"}));
    clearLog();
    // A null text is passed as '', and only that first line of the calls is checked.
    EXPECT_TRUE(player->ShowMarquee(nullptr, 48, 0));
    EXPECT_EQ(newCalls().substr(0, newCalls().find('\n') + 1),
              lines({"libvlc_video_set_marquee_string(P1,1,'')"}));
}

// Records events as a main window's callback would: from libVLC's thread.
struct EventSink {
    // Atomic because the fake fires the callback on its own thread while the test thread reads
    // these fields.
    std::atomic<int> count{0};
    std::atomic<int> lastType{-1};
    std::atomic<bool> onOtherThread{false};
    std::thread::id testThread = std::this_thread::get_id();

    // userData is the sink passed to AttachEvents; the callback notes the event type and whether
    // it ran off the test thread.
    static void callback(const libvlc_event_t* event, void* userData) {
        auto* sink = static_cast<EventSink*>(userData);
        sink->lastType = event->type;
        sink->onOtherThread = std::this_thread::get_id() != sink->testThread;
        ++sink->count;
    }
};

TEST_F(VlcPlayerContract, AttachEventsAttachesTwelveTypesInOrder) {
    auto player = makePlayer();
    EventSink sink;
    player->AttachEvents(&EventSink::callback, &sink);
    // One attach per event type on the player's event manager, in this fixed order of type
    // numbers.
    EXPECT_EQ(newCalls(), lines({"libvlc_event_attach(E1,268)", "libvlc_event_attach(E1,269)",
                                 "libvlc_event_attach(E1,267)", "libvlc_event_attach(E1,5)",
                                 "libvlc_event_attach(E1,256)", "libvlc_event_attach(E1,258)",
                                 "libvlc_event_attach(E1,259)", "libvlc_event_attach(E1,260)",
                                 "libvlc_event_attach(E1,261)", "libvlc_event_attach(E1,262)",
                                 "libvlc_event_attach(E1,265)", "libvlc_event_attach(E1,266)",
                                 "libvlc_event_attach(E1,274)"}));
    EXPECT_EQ(player->m_pfnEventCallback, &EventSink::callback);
    EXPECT_EQ(player->m_pEventUserData, &sink);
    // Firing reaches the stored callback with the stored user data, from a thread other than the
    // test's.
    EXPECT_EQ(fake().fire(libvlc_MediaPlayerEndReached), 1);
    EXPECT_EQ(sink.lastType, libvlc_MediaPlayerEndReached);
    EXPECT_TRUE(sink.onOtherThread);
}

TEST_F(VlcPlayerContract, RecreateWithoutMediaKeepsInstanceAndPlayer) {
    auto player = makePlayer();
    libvlc_media_player_t* before = player->m_pPlayer;
    // Without media, Recreate makes no call and keeps the same player, still usable.
    EXPECT_FALSE(player->Recreate());
    EXPECT_EQ(newCalls(), "");
    EXPECT_EQ(player->m_pPlayer, before);
    EXPECT_EQ(player->m_bUsable, 1);
}

TEST_F(VlcPlayerContract, RecreateRebuildsWithVolumeAndCallback) {
    auto player = makePlayer();
    EventSink sink;
    player->AttachEvents(&EventSink::callback, &sink);
    player->SetVolume(150);
    player->SetWindow(7);
    player->OpenMedia("/card/A.MP4");
    player->Play();
    clearLog();

    EXPECT_TRUE(player->Recreate());
    // Old media, player and instance are released in that order before new ones are made. The same
    // event types are attached again in the same order, and the stored volume 150 comes last. The
    // window and play state are not set again: no set_xwindow or play appears.
    EXPECT_EQ(newCalls(),
              lines({"libvlc_media_release(M1)",
                     "libvlc_media_player_release(P1)",
                     "libvlc_release(I1)",
                     "libvlc_new(5,-I,dummy,--ignore-config,--plugin-path=./plugins,--no-osd)",
                     "libvlc_media_player_new(I2)",
                     "libvlc_media_player_event_manager(P2)",
                     "libvlc_event_attach(E2,268)",
                     "libvlc_event_attach(E2,269)",
                     "libvlc_event_attach(E2,267)",
                     "libvlc_event_attach(E2,5)",
                     "libvlc_event_attach(E2,256)",
                     "libvlc_event_attach(E2,258)",
                     "libvlc_event_attach(E2,259)",
                     "libvlc_event_attach(E2,260)",
                     "libvlc_event_attach(E2,261)",
                     "libvlc_event_attach(E2,262)",
                     "libvlc_event_attach(E2,265)",
                     "libvlc_event_attach(E2,266)",
                     "libvlc_event_attach(E2,274)",
                     "libvlc_audio_set_volume(P2,150)"}));
    EXPECT_EQ(player->m_pMedia, nullptr);
    EXPECT_EQ(player->m_nVolume, 150);
    // The media is dropped rather than reopened, so only the new instance and player stay live.
    EXPECT_EQ(fake().liveHandles(), 2); // the new instance and player only
    EXPECT_EQ(fake().fire(libvlc_MediaPlayerPlaying), 1);
    EXPECT_EQ(sink.lastType, libvlc_MediaPlayerPlaying);
    // No media any more: a second rebuild has nothing to drop.
    EXPECT_FALSE(player->Recreate());
}

TEST_F(VlcPlayerContract, RecreateWithoutCallbackAttachesNothing) {
    auto player = makePlayer();
    player->OpenMedia("/card/A.MP4");
    clearLog();
    EXPECT_TRUE(player->Recreate());
    // With no callback stored, the rebuild attaches no events.
    EXPECT_EQ(newCalls().find("libvlc_event_attach"), std::string::npos);
}

// An unusable player must be inert: no libVLC call, failure values, flags
// unchanged.
void expectInert(CVlcPlayer& player) {
    // Play is checked on its own right away because it is the one call that would set the playing
    // flag; the rest are checked together after it.
    const Flags before = flagsOf(player);
    EXPECT_EQ(player.m_bUsable, 0);
    EXPECT_EQ(player.GetTime(), -1);
    EXPECT_EQ(player.GetLength(), -1);
    EXPECT_FALSE(player.Recreate());
    EXPECT_FALSE(player.ShowMarquee("1.5 X", 48, 1));
    player.Play();
    EXPECT_EQ(flagsOf(player), before);
    player.Pause();
    player.Stop();
    player.SetVolume(10);
    player.SetRate(2.0f);
    player.SetTime(1000);
    player.SetMute(true);
    player.SetWindow(5);
    player.OpenMedia("/card/A.MP4");
    player.TakeSnapshot("/tmp/x.png");
    // A null user data is passed here; an inert player must not use it.
    player.AttachEvents(&EventSink::callback, nullptr);
    EXPECT_EQ(flagsOf(player), before);
    EXPECT_EQ(player.m_pMedia, nullptr);
}

TEST_F(VlcPlayerContract, MissingLibraryMakesAnInertPlayer) {
    // With no library loaded, the player is unusable from the start but keeps the default paused
    // flag and volume 200.
    CVlcPlayer player("libkolvex-no-such-library.so.5");
    EXPECT_EQ(player.m_hLibrary, nullptr);
    EXPECT_EQ(flagsOf(player), (Flags{0, 0, 1, 200}));
    expectInert(player);
}

TEST_F(VlcPlayerContract, FailedCreationMakesAnInertPlayerAndReleasesWhatWasMade) {
    // Each of the three creation steps is failed in turn. Whatever was made before the failure
    // must be released, and the volume is never set.
    for (const char* failing :
         {"libvlc_new", "libvlc_media_player_new", "libvlc_media_player_event_manager"}) {
        SCOPED_TRACE(failing);
        fake().reset();
        fake().failNext(failing);
        {
            CVlcPlayer player(fake().path());
            EXPECT_EQ(fake().log().find("libvlc_audio_set_volume"), std::string::npos);
            const size_t afterConstruction = fake().log().size();
            expectInert(player);
            // The inert player makes no calls at all, so the log does not grow.
            EXPECT_EQ(fake().log().size(), afterConstruction) << fake().log();
        }
        EXPECT_EQ(fake().liveHandles(), 0);
    }
}

TEST_F(VlcPlayerContract, FailedRecreateMakesAnInertPlayer) {
    auto player = makePlayer();
    player->OpenMedia("/card/A.MP4");
    fake().failNext("libvlc_media_player_new");
    EXPECT_FALSE(player->Recreate());
    // A rebuild that fails after releasing the old handles leaves none live, and the player is
    // inert afterwards.
    EXPECT_EQ(fake().liveHandles(), 0);
    clearLog();
    expectInert(*player);
    EXPECT_EQ(newCalls(), "");
}

TEST_F(VlcPlayerContract, LibraryLackingAnEntryPointMakesAnInertPlayer) {
    const FakeVlcLibrary incomplete(KOLVEX_FAKE_VLC_INCOMPLETE_PATH);
    ASSERT_TRUE(incomplete.loaded());
    incomplete.reset();
    CVlcPlayer player(incomplete.path());
    // Every entry point is looked up before anything is created, so a missing one means no call is
    // ever made.
    EXPECT_EQ(incomplete.log(), ""); // checked before anything is created
    expectInert(player);
    EXPECT_EQ(incomplete.log(), "");
}

} // namespace
