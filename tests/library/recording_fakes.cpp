/*
 * Fakes for the library's group and file lists, G-sensor graph, map and main window turn every
 * call into one line of text in the CallLog they were built with. Tests then compare whole call
 * sequences instead of inspecting widgets. Format and Text build those lines. Most methods that
 * return bool answer true, and ConfirmOverwrite answers with the test's overwriteAnswer.
 * CallsStartingWith picks out one fake's calls by their prefix.
 */
#include "recording_fakes.h"

#include <cstdio>

namespace kolvex::testing {

namespace {

// snprintf writes into a 512-byte buffer, so a longer line is cut short rather than overrunning
// it. The arguments must match the format, which is why callers cast 64-bit values to long long
// for %lld.
std::string Format(const char* format, auto... args) {
    char text[512];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

} // namespace

// toStdString yields UTF-8, the form used in every log line and comparison.
std::string Text(const QString& s) {
    return s.toStdString();
}

void FakeGroupList::DeleteAllItems() {
    m_log.push_back("group.DeleteAllItems");
}
void FakeGroupList::SetDropHighlight(int item, bool on) {
    // A bool passed through varargs is promoted to int, so `on` logs as 0 or 1.
    m_log.push_back(Format("group.SetDropHighlight(%d,%d)", item, on));
}
void FakeGroupList::EnsureVisible(int item) {
    m_log.push_back(Format("group.EnsureVisible(%d)", item));
}
bool FakeGroupList::AddGroup(int group, const QString& resolution, int64_t totalDurationMs,
                             int64_t totalBytes, int flags, int64_t startTime) {
    m_log.push_back(Format("group.AddGroup(%d,%s,%lld,%lld,%d,%lld)", group,
                           Text(resolution).c_str(), static_cast<long long>(totalDurationMs),
                           static_cast<long long>(totalBytes), flags,
                           static_cast<long long>(startTime)));
    // Always reports success, so the manager carries on as if the row had been added.
    return true;
}

void FakeFileList::DeleteAllItems() {
    m_log.push_back("file.DeleteAllItems");
}
void FakeFileList::SetDropHighlight(int item, bool on) {
    m_log.push_back(Format("file.SetDropHighlight(%d,%d)", item, on));
}
void FakeFileList::EnsureVisible(int item) {
    m_log.push_back(Format("file.EnsureVisible(%d)", item));
}
bool FakeFileList::AddFile(int group, int indexInGroup, const QString& folder, const QString& name,
                           uint32_t durationMs, int64_t fileLength, int flags, int64_t startTime) {
    m_log.push_back(Format("file.AddFile(%d,%d,%s,%s,%u,%lld,%d,%lld)", group, indexInGroup,
                           Text(folder).c_str(), Text(name).c_str(), durationMs,
                           static_cast<long long>(fileLength), flags,
                           static_cast<long long>(startTime)));
    return true;
}

void FakeGSensorGraph::ClearSamples() {
    samples.clear();
    m_log.push_back("graph.ClearSamples");
}
void FakeGSensorGraph::SetTrack(const GSensorTrack& track) {
    // Each sample has three values, so 3 * count elements are copied; track.samples must hold at
    // least that many.
    samples.assign(track.samples, track.samples + 3 * track.count);
    m_log.push_back(Format(
        "graph.SetTrack(scale %g, max %g G, %d samples, %g/ms, %g px/ms, mode %d)", track.rawScale,
        track.maxG, track.count, track.samplesPerMs, track.pixelsPerMs, track.timeScaleMode));
}
void FakeGSensorGraph::SetCurrentTime(int32_t ms) {
    m_log.push_back(Format("graph.SetCurrentTime(%d)", ms));
}
void FakeGSensorGraph::SetStopped(bool stopped) {
    m_log.push_back(Format("graph.Stopped=%d", stopped));
}
void FakeGSensorGraph::Invalidate(bool erase) {
    m_log.push_back(Format("graph.Invalidate(%d)", erase));
}

bool FakeMap::RunScript(const QString& statement) {
    m_log.push_back("map." + Text(statement));
    return true;
}
bool FakeMap::MoveMarker(double latitude, double longitude) {
    // Coordinates are rounded to five decimals so that logged lines compare reliably.
    m_log.push_back(Format("map.MoveMarker(%.5f,%.5f)", latitude, longitude));
    return true;
}

bool FakeMainWindow::ConfirmOverwrite(const QString& targetPath) {
    m_log.push_back("window.ConfirmOverwrite(" + Text(targetPath) + ")");
    return overwriteAnswer;
}
void FakeMainWindow::SetHeading(int degrees) {
    // One fake stands in for several window parts; the prefix (compass, speed, board) shows which
    // part was called.
    m_log.push_back(Format("compass.SetHeading(%d)", degrees));
}
bool FakeMainWindow::SetImage(unsigned index) {
    m_log.push_back(Format("compass.SetImage(%u)", index));
    return true;
}
void FakeMainWindow::SetSpeed(bool valid, uint16_t kmh) {
    m_log.push_back(Format("speed.SetSpeed(%d,%u)", valid, kmh));
}
void FakeMainWindow::SetVisible(bool visible) {
    m_log.push_back(Format("board.SetVisible(%d)", visible));
}
void FakeMainWindow::SetProgress(int percent, const QString& text) {
    m_log.push_back(Format("board.SetProgress(%d,%s)", percent, Text(text).c_str()));
}
void FakeMainWindow::RepaintNow() {
    m_log.push_back("board.RepaintNow");
}

CallLog CallsStartingWith(const CallLog& log, const std::string& prefix) {
    CallLog out;
    for (const std::string& call : log) {
        // rfind with position 0 only tries a match at the start, making this a starts-with test.
        // An empty prefix keeps every call.
        if (call.rfind(prefix, 0) == 0)
            out.push_back(call);
    }
    return out;
}

} // namespace kolvex::testing
