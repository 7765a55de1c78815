// NMEA 0183 text as dash cameras write it beside a recording: RMC
// (time, status, position, speed in knots, course, date) and GGA (time,
// position, fix quality, altitude) sentences of any talker. A sentence is
// taken only with a correct checksum and possible values; others are
// skipped. Times are UTC.
#pragma once

#include "tracks/telemetry_track.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kolvex {

// The fixes of a text, one per distinct time (an RMC with the altitude of
// the GGA of the same time, or a GGA alone), in order, with timeSec counted
// from the first fix. RMC dates date the GGA sentences that follow them.
// With maxDatedFixes, reading stops once that many fixes with a position
// and a date were taken (the examination of a recording's start).
std::vector<TelemetryFix> ReadNmeaText(std::string_view text,
                                       size_t maxDatedFixes = static_cast<size_t>(-1));

// The file beside a recording that holds its NMEA sentences: the same path
// with its extension replaced by .NMEA, .nmea, .Nmea, .gps, .GPS or .Gps;
// "" when there is none. size, when given, gets the found file's length.
std::string FindNmeaSideFile(const std::string& recordingPath, uint64_t* size = nullptr);

// The same rule over the names of a folder that the caller has listed
// already (the extension in any case); "" when none fits.
std::string NmeaSideFileName(const std::string& recordingName,
                             const std::vector<std::string>& namesInFolder);

} // namespace kolvex
