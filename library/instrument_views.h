// What the recording library drives while a recording is current: the
// G-sensor graph, the web map, the compass, the speed read-out, the status
// board of the file operations and the scan counter of the folder walk.
// The widgets implement these and are handed to the library once
// (InstrumentViews); tests record the calls.
#pragma once

#include <QString>
#include <cstdint>

namespace kolvex {

// A recording's G-sensor samples and how the graph lays them out in time.
struct GSensorTrack {
    double rawScale = 0; // raw units per G; 0: the graph's default
    double maxG = 2.0;   // the graph's range, +-maxG; 0: the graph's default
    // `count` records of three signed bytes (x, y, z); not kept by the graph.
    int count = 0;
    const int8_t* samples = nullptr;
    double samplesPerMs = 0;
    double pixelsPerMs = 0.01;
    int timeScaleMode = 2; // 0 fits a fixed span, 2 shows pixelsPerMs
};

class IGSensorGraphView {
public:
    virtual ~IGSensorGraphView() = default;
    virtual void ClearSamples() = 0;
    // Shows the track in place of any samples shown before.
    virtual void SetTrack(const GSensorTrack& track) = 0;
    virtual void SetCurrentTime(int32_t ms) = 0;
    virtual void SetStopped(bool stopped) = 0;
    virtual void Invalidate(bool erase) = 0;
};

class IMapView {
public:
    virtual ~IMapView() = default;
    // Runs one statement of the map page's script, e.g. "path_plot(48.1,11.5)".
    virtual bool RunScript(const QString& statement) = 0;
    // Moves the car to a position in decimal degrees.
    virtual bool MoveMarker(double latitude, double longitude) = 0;
};

class ICompassView {
public:
    virtual ~ICompassView() = default;
    virtual void SetHeading(int degrees) = 0;
    // Image 0 is the grey card shown without a fix.
    virtual bool SetImage(unsigned index) = 0;
};

class ISpeedView {
public:
    virtual ~ISpeedView() = default;
    virtual void SetSpeed(bool valid, uint16_t kmh) = 0;
};

// The progress board of the long file operations.
class IStatusBoardView {
public:
    virtual ~IStatusBoardView() = default;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetProgress(int percent, const QString& text) = 0;
    // Paints now: the operations run on the user-interface thread without
    // returning to the event loop.
    virtual void RepaintNow() = 0;
};

// Shows how many files the folder walk has visited, repainted at once.
class IScanCounterView {
public:
    virtual ~IScanCounterView() = default;
    virtual void ShowScanCount(int filesVisited) = 0;
};

// The instruments the library drives, handed to it once; any may be null.
struct InstrumentViews {
    IGSensorGraphView* graph = nullptr;
    IMapView* map = nullptr;
    ICompassView* compass = nullptr;
    ISpeedView* speed = nullptr;
    IStatusBoardView* statusBoard = nullptr;
};

} // namespace kolvex
