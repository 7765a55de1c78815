/*
 * Picks where a clip goes by default: the documents folder's clip subfolder, and a name built from
 * the recording the range starts in and the time there.
 */
#include "clip_file_name.h"

#include "snapshot_name.h"

#include <QDateTime>
#include <QFileInfo>
#include <QStandardPaths>

namespace kolvex {

QString ClipsFolder() {
    // Without a home folder Qt would name "/Documents".
    const QByteArray home = qgetenv("HOME");
    // An unset or relative HOME gives no folder, and the caller then proposes a bare file name.
    if (home.isEmpty() || !home.startsWith('/'))
        return {};
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty() || !documents.startsWith(u'/'))
        return {};
    if (!documents.endsWith(u'/'))
        documents += u'/';
    return documents + QStringLiteral("KOLVEX/Clips");
}

QString DefaultClipFileName(const CClipTimeline& timeline, int64_t fromMs) {
    const int index = timeline.IndexAt(fromMs);
    // A start that lies in no recording falls back to "clip.mp4".
    if (index < 0)
        return QStringLiteral("clip.mp4");
    const ClipTimelineEntry& entry = timeline.Entry(index);
    // OffsetOf takes a list index, so the group's first entry is added to the group-relative
    // index.
    const int64_t intoRecording = fromMs - timeline.OffsetOf(timeline.FirstEntry() + index);
    // A start time of 0 is taken as no camera clock, so the name uses the time into the recording
    // instead.
    if (entry.startTime == 0)
        return SnapshotBaseName(entry.name, intoRecording) + QStringLiteral(".mp4");
    const QDateTime clock = QDateTime::fromMSecsSinceEpoch(timeline.ClockMsAt(fromMs));
    const QString name = QFileInfo(entry.name).completeBaseName();
    return (name.isEmpty() ? QStringLiteral("clip") : name) + u'_' +
           clock.toString(QStringLiteral("yyyy_MM_dd_HH-mm-ss")) + QStringLiteral(".mp4");
}

} // namespace kolvex
