// How closely the rear picture follows the front one, and how long the
// picture stands still at each change of recording, on a long-drive card
// (tools/make-sample-card --layout long-drive: six 3-minute recordings
// whose front and rear pictures carry the drive's frame number).
//
//   kolvex-drive-bench CARD [changes]
//
// The window opens CARD and plays; a thread reads both surfaces' frame
// numbers from the X server all the time. Measured in phases: 1x, ten
// seeks, 0.5x, 2x (each from a second after the seek or the rate change:
// what the pictures settle to) and five changes of recording (each from
// 5 s before its end; `changes` measures these only). For each phase: the
// offset between the two players' times at each front tick where the rear
// follower measured one (the front's report against the rear's last one,
// carried on), and the
// offset between the pictures (when the rear showed a frame number against
// when the front showed it, in the recording's milliseconds); median and
// 99th percentile of the absolute offset. For each change: the time from
// the last picture of one recording to the first of the next, on each
// surface, and how long before (negative) or after that first picture the
// window's instruments switched to the next recording. Needs an X display
// (bench/app/run_drive_bench.sh starts one).
#include "picture_watcher.h"

#include "app/command_line.h"
#include "app/display_choice.h"
#include "app/kolvex_dlg.h"
#include "map/view/web_engine_setup.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using kolvex::bench::CPictureWatcher;
using kolvex::bench::PictureChange;
using kolvex::bench::SteadyUs;

constexpr int kFramesPerRecording = 180 * 30;

struct Phase {
    std::string name;
    int64_t fromUs = 0;
    int64_t toUs = 0;
    double rate = 1.0;
};

struct TickOffset {
    int64_t us = 0;
    double ms = 0; // front time minus rear time
};

double Percentile(std::vector<double> values, double p) {
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    const size_t at =
        std::min(values.size() - 1, static_cast<size_t>(std::ceil(p * (values.size() - 1))));
    return values[at];
}

// The window's event loop, run as the program runs it, until `done` holds
// (asked every 5 ms) or `timeoutMs` passed. QTest::qWait would not do:
// it handles what is pending and then sleeps up to 10 ms, so the players'
// reports and the window's own timers (those that start the next
// recording ahead of the end among them) would come up to 10 ms late.
bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(5);
    QTimer::singleShot(timeoutMs, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

void Spin(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

void PrintOffsets(const char* kind, const std::string& phase, const std::vector<double>& signedMs) {
    std::vector<double> absolute;
    for (double ms : signedMs)
        absolute.push_back(std::fabs(ms));
    std::printf("%-8s %-8s median %7.1f ms  p99 %7.1f ms  (signed median %7.1f ms, %zu samples)\n",
                kind, phase.c_str(), Percentile(absolute, 0.5), Percentile(absolute, 0.99),
                Percentile(signedMs, 0.5), signedMs.size());
}

// The picture offsets within a phase: for each frame number the front
// showed, how much later the rear showed the same one (its showing nearest
// in time: seeks show frames again), in the recording's time (wall time
// times the rate).
std::vector<double> PictureOffsets(const Phase& phase, const std::vector<PictureChange>& front,
                                   const std::vector<PictureChange>& rear) {
    constexpr int64_t kSameShowingUs = 3'000'000;
    std::multimap<int, int64_t> rearShown;
    for (const PictureChange& change : rear)
        rearShown.emplace(change.frame, change.us);
    std::vector<double> offsets;
    for (const PictureChange& change : front) {
        if (change.us < phase.fromUs || change.us > phase.toUs)
            continue;
        const auto [from, to] = rearShown.equal_range(change.frame);
        int64_t nearest = kSameShowingUs;
        for (auto it = from; it != to; ++it)
            if (std::llabs(it->second - change.us) < std::llabs(nearest))
                nearest = it->second - change.us;
        if (std::llabs(nearest) < kSameShowingUs)
            offsets.push_back(static_cast<double>(nearest) / 1000.0 * phase.rate);
    }
    return offsets;
}

// Last picture of the recording before `boundary` to the first from it on,
// and when each came against the moment the window had started the next
// recording's players (the latest of `startsUs` before that first picture),
// so that a stall can be told apart: the old recording's last picture
// early, or the new one's first late.
void PrintStall(const char* surface, int change, int boundary,
                const std::vector<PictureChange>& changes, const std::vector<int64_t>& startsUs) {
    const PictureChange* last = nullptr;
    const PictureChange* first = nullptr;
    for (const PictureChange& c : changes) {
        if (c.frame < boundary && c.frame >= boundary - 60)
            last = &c;
        if (c.frame >= boundary && c.frame < boundary + 60 && !first)
            first = &c;
    }
    if (!last || !first) {
        std::printf("stall    %-5s change %d: not seen\n", surface, change);
        return;
    }
    std::printf("stall    %-5s change %d: %6.1f ms (frame %d to %d)", surface, change,
                static_cast<double>(first->us - last->us) / 1000.0, last->frame, first->frame);
    const auto after = std::upper_bound(startsUs.begin(), startsUs.end(), first->us);
    if (after != startsUs.begin()) {
        const int64_t startUs = *std::prev(after);
        std::printf(", last %+7.1f ms and first %+7.1f ms from the start",
                    static_cast<double>(last->us - startUs) / 1000.0,
                    static_cast<double>(first->us - startUs) / 1000.0);
    }
    std::printf("\n");
}

int Run(const QString& card, bool changesOnly) {
    kolvex::CKolvexDlg window;
    window.OnInitDialog();
    if (!window.m_frontPlayer.m_bUsable) {
        std::fprintf(stderr, "libVLC could not be loaded\n");
        return 1;
    }
    QString error;
    const int source = kolvex::SourceForPath(card, &error);
    if (source < 0) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QTimer::singleShot(0, &window, [&] { window.OpenSource(source, card); });
    window.show();
    CVlcPlayer& front = window.m_frontPlayer;
    CVlcPlayer& rear = window.m_rearPlayer;
    if (!WaitFor([&] { return front.GetTime() > 0 && rear.GetTime() > 0; }, 30'000)) {
        std::fprintf(stderr, "no pictures within 30 s\n");
        return 1;
    }
    Spin(1000);
    const auto area = [](QWidget& surface) {
        return QRect(surface.mapToGlobal(QPoint(0, 0)), surface.size());
    };
    CPictureWatcher watcher({area(window.m_frontVideo), 1920, 1080},
                            {area(window.m_rearVideo), 1280, 720});
    if (!watcher.Start()) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    // When the window's current recording changed (polled every 2 ms).
    std::map<int, int64_t> switchedUs;
    QTimer switchPoll;
    QObject::connect(&switchPoll, &QTimer::timeout, &window, [&] {
        const int current = window.m_recordings.CurrentFile();
        if (current >= 0 && !switchedUs.count(current))
            switchedUs[current] = SteadyUs();
    });
    switchPoll.start(2);
    // When the window had handled each end report of the front player: the
    // next recording's players were told to play just before. In time order.
    std::vector<int64_t> startsUs;
    QObject::connect(&window.Playback(), &kolvex::CPlaybackController::nextWanted, &window,
                     [&] { startsUs.push_back(SteadyUs()); });
    // The players' times at each front tick, as the rear follower measures
    // them: the front's report against the rear's last one carried on at
    // its rate. Both players' own clocks move in quarter-second steps, each
    // at its own moment, so reading both at a tick would measure those
    // steps' phase, not the offset.
    std::vector<TickOffset> ticks;
    int64_t measured = 0;
    QObject::connect(&window.Playback(), &kolvex::CPlaybackController::frontTime, &window, [&] {
        const kolvex::CRearFollower& follower = window.Playback().RearFollower();
        if (follower.Measured() == measured)
            return;
        measured = follower.Measured();
        ticks.push_back({SteadyUs(), static_cast<double>(follower.LastOffsetMs())});
    });
    kolvex::CPlaybackController& playback = window.Playback();
    std::vector<Phase> phases;
    const auto measure = [&](const std::string& name, int ms, double rate) {
        phases.push_back({name, SteadyUs(), 0, rate});
        Spin(ms);
        phases.back().toUs = SteadyUs();
    };
    const auto seek = [&](int64_t targetMs) {
        bool applied = false;
        const auto connection = QObject::connect(
            &playback, &kolvex::CPlaybackController::seekApplied, &window, [&] { applied = true; });
        playback.SetPendingSeek(targetMs);
        WaitFor([&] { return applied; }, 2000);
        QObject::disconnect(connection);
    };

    if (!changesOnly) {
        measure("1x", 20'000, 1.0);
        // Each from a second after the seek or the rate change: what the
        // pictures settle to, not the seek itself.
        for (int i = 0; i < 10; ++i) {
            seek(15'000 + i * 13'000);
            Spin(1000);
            measure("seeks", 2000, 1.0);
        }
        seek(20'000);
        Spin(1500);
        playback.ChangeRate(-5);
        Spin(1000);
        measure("0.5x", 12'000, playback.RateAt(playback.RateIndex()));
        playback.ChangeRate(+10);
        Spin(1000);
        measure("2x", 12'000, playback.RateAt(playback.RateIndex()));
        playback.ChangeRate(-5);
    }
    for (int change = 1; change <= 5; ++change) {
        seek(playback.FrontLengthMs() - 5000);
        Spin(1500);
        phases.push_back({"changes", SteadyUs(), 0, 1.0});
        const int boundary = change * kFramesPerRecording;
        if (!WaitFor([&] { return watcher.LastFront() >= boundary; }, 20'000))
            std::fprintf(stderr, "change %d not seen\n", change);
        Spin(8000);
        phases.back().toUs = SteadyUs();
    }
    watcher.Stop();
    playback.StopBoth();

    const std::vector<PictureChange> frontPictures = watcher.Front();
    const std::vector<PictureChange> rearPictures = watcher.Rear();
    std::printf("pictures read: front %zu, rear %zu\n", frontPictures.size(), rearPictures.size());
    for (const char* name : {"1x", "seeks", "0.5x", "2x", "changes"}) {
        std::vector<double> tickMs;
        std::vector<double> pictureMs;
        for (const Phase& phase : phases) {
            if (phase.name != name)
                continue;
            for (const TickOffset& tick : ticks)
                if (tick.us >= phase.fromUs && tick.us <= phase.toUs)
                    tickMs.push_back(tick.ms);
            const std::vector<double> offsets = PictureOffsets(phase, frontPictures, rearPictures);
            pictureMs.insert(pictureMs.end(), offsets.begin(), offsets.end());
        }
        PrintOffsets("ticks", name, tickMs);
        PrintOffsets("pictures", name, pictureMs);
    }
    std::printf("rear player corrected: %d seeks, %d rate nudges\n",
                playback.RearFollower().Seeks(), playback.RearFollower().Nudges());
    for (int change = 1; change <= 5; ++change) {
        const int boundary = change * kFramesPerRecording;
        PrintStall("front", change, boundary, frontPictures, startsUs);
        PrintStall("rear", change, boundary, rearPictures, startsUs);
        const auto first =
            std::find_if(frontPictures.begin(), frontPictures.end(),
                         [&](const PictureChange& c) { return c.frame >= boundary; });
        if (first != frontPictures.end() && switchedUs.count(change))
            std::printf("switch   change %d: instruments %+7.1f ms from the first picture\n",
                        change, static_cast<double>(switchedUs[change] - first->us) / 1000.0);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const bool changesOnly = argc == 3 && !std::strcmp(argv[2], "changes");
    if (argc != 2 && !changesOnly) {
        std::fprintf(stderr, "usage: kolvex-drive-bench CARD [changes]\n");
        return 64;
    }
    if (!kolvex::ApplyDisplayChoice())
        return 1;
    kolvex::PrepareWebEngineProcess();
    QApplication app(argc, argv);
    return Run(QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath(), changesOnly);
}
