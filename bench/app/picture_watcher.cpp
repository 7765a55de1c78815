/*
 * Watches two screen areas on a thread of its own, with its own X connection, and turns what they
 * show into timed frame numbers. Each pass reads one pixel row per surface, converts the frame
 * code's sample points to luma and decodes them into a frame number. A number is stored with its
 * steady-clock time only when it differs from the last one stored. Start opens the display before
 * launching Run, and Stop joins the thread before closing it. The change lists are shared under
 * m_mutex and handed out as copies, while LastFront is atomic.
 */
#include "picture_watcher.h"

#include "frame_code.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <array>
#include <chrono>
#include <cstdlib>

namespace kolvex::bench {

// Monotonic microseconds, so times from this clock compare within one process but mean nothing as
// wall time.
int64_t SteadyUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

namespace {

// The frame number a surface shows: one row of the screen through the
// middle of the code's blocks, read in a single request.
int ReadFrame(Display* display, const WatchedSurface& surface) {
    using samplecard::FrameCodeBitPoint;
    const int width = surface.area.width();
    const int height = surface.area.height();
    if (width <= 0 || height <= 0)
        return -1;
    // Only bit 0's y picks the row. The loop below takes every bit's x from that same single row,
    // so the code's bits must share one row.
    const samplecard::SurfacePoint first =
        FrameCodeBitPoint(surface.pictureWidth, surface.pictureHeight, width, height, 0);
    // Coordinates in the returned row start at surface.area.x(), which is why the bit x values
    // below index it directly.
    XImage* row =
        XGetImage(display, DefaultRootWindow(display), surface.area.x(), surface.area.y() + first.y,
                  static_cast<unsigned>(width), 1, AllPlanes, ZPixmap);
    if (!row)
        return -1;
    std::array<int, samplecard::kFrameCodeBitCount> luma{};
    for (int bit = 0; bit < samplecard::kFrameCodeBitCount; ++bit) {
        const int x =
            FrameCodeBitPoint(surface.pictureWidth, surface.pictureHeight, width, height, bit).x;
        const unsigned long pixel = XGetPixel(row, x, 0);
        // The shifts read the pixel as 8-bit red, green and blue at bits 16–23, 8–15 and 0–7.
        const int r = static_cast<int>((pixel >> 16) & 0xff);
        const int g = static_cast<int>((pixel >> 8) & 0xff);
        const int b = static_cast<int>(pixel & 0xff);
        // These are integer weights per thousand. For example, pure red (255,0,0) gives
        // 255*299/1000 = 76 and white gives 255.
        luma[static_cast<size_t>(bit)] = (r * 299 + g * 587 + b * 114) / 1000;
    }
    XDestroyImage(row);
    return samplecard::DecodeFrameCode(luma);
}

void Note(std::vector<PictureChange>& changes, int frame, int64_t us) {
    // Unreadable reads (negative) and repeats are dropped, so frames read as 5, 5, -1, 6 store
    // only 5 and 6.
    if (frame < 0 || (!changes.empty() && changes.back().frame == frame))
        return;
    changes.push_back({us, frame});
}

} // namespace

CPictureWatcher::CPictureWatcher(WatchedSurface front, WatchedSurface rear)
    : m_front(front), m_rear(rear) {}

CPictureWatcher::~CPictureWatcher() {
    Stop();
}

bool CPictureWatcher::Start() {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    m_display = display;
    // The thread uses this object, which is why the destructor calls Stop before any member goes
    // away.
    m_thread = std::thread([this] { Run(); });
    return true;
}

void CPictureWatcher::Stop() {
    m_stop = true;
    // The join comes before XCloseDisplay so Run can no longer be using the connection when it
    // closes.
    if (m_thread.joinable())
        m_thread.join();
    if (m_display)
        XCloseDisplay(static_cast<Display*>(m_display));
    m_display = nullptr;
}

void CPictureWatcher::Run() {
    auto* display = static_cast<Display*>(m_display);
    while (!m_stop) {
        // Both rows one right after the other: well under a millisecond
        // apart on a local server.
        const int64_t us = SteadyUs();
        const int front = ReadFrame(display, m_front);
        const int rear = ReadFrame(display, m_rear);
        {
            // The lock covers only the appends, so Front and Rear never wait on an X round trip.
            std::lock_guard<std::mutex> lock(m_mutex);
            Note(m_frontChanges, front, us);
            Note(m_rearChanges, rear, us);
        }
        // An unreadable read keeps the previous value instead of resetting it to -1.
        if (front >= 0)
            m_lastFront = front;
        // A change is timed to within one pass: this 0.5 ms pause plus the two reads.
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

std::vector<PictureChange> CPictureWatcher::Front() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frontChanges;
}

std::vector<PictureChange> CPictureWatcher::Rear() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_rearChanges;
}

} // namespace kolvex::bench
