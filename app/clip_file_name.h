// Where a clip goes unless the user says otherwise:
// Documents/KOLVEX/Clips/<recording>_<start>.mp4.
#pragma once

#include "clip_timeline.h"

#include <QString>

#include <cstdint>

namespace kolvex {

// The documents folder's KOLVEX/Clips (not made here); "" without a home
// folder, where there is no user's folder to put it in.
QString ClipsFolder();

// "MOVA0010_2026_05_14_08-12-35.mp4": the recording the range starts in
// and the camera's date and time there (as the track exports name their
// files); without the camera's clock the time into that recording
// ("MOVA0010_01-07.mp4").
QString DefaultClipFileName(const CClipTimeline& timeline, int64_t fromMs);

} // namespace kolvex
