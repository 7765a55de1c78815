// Watches what the X server shows in two video surfaces, from a thread of
// its own with its own X connection, and notes when each surface's picture
// changes: the frame number a long-drive recording carries in its picture,
// and the moment it appeared. The player's own threads and the window's
// event loop are never waited on, so the moments are what a user sees.
#pragma once

#include <QRect>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace kolvex::bench {

struct PictureChange {
    int64_t us = 0; // steady clock, microseconds
    int frame = -1; // the frame number shown from then on
};

struct WatchedSurface {
    QRect area; // in root window coordinates
    int pictureWidth = 0;
    int pictureHeight = 0;
};

class CPictureWatcher {
public:
    CPictureWatcher(WatchedSurface front, WatchedSurface rear);
    ~CPictureWatcher();
    bool Start(); // false without an X display
    void Stop();
    // What each surface showed so far, in order.
    std::vector<PictureChange> Front() const;
    std::vector<PictureChange> Rear() const;
    // The last frame number read from the front surface (-1: none).
    int LastFront() const { return m_lastFront.load(); }

private:
    void Run();

    WatchedSurface m_front;
    WatchedSurface m_rear;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_lastFront{-1};
    std::thread m_thread;
    void* m_display = nullptr;
    mutable std::mutex m_mutex;
    std::vector<PictureChange> m_frontChanges;
    std::vector<PictureChange> m_rearChanges;
};

int64_t SteadyUs();

} // namespace kolvex::bench
