/*
 * Writes the record that goes beside a finished clip. It is a JSON file with the clip and every
 * source file (size, modification time, SHA-256), each part's range and the GPS points inside the
 * clip, together with a GPX track of the same parts. ClipRecordJson builds the JSON from the
 * request and the result. WriteClipRecord builds the GPX through WriteGpxTrack and then writes
 * both files next to the target through CReplacingFile. For each part, a range reported in the
 * result takes the place of the range planned in the request.
 */
#include "clip_record.h"

#include "clip_readings.h"

#include "formats/native_path.h"
#include "formats/replacing_file.h"
#include "library/track_export.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <openssl/evp.h>
#include <sys/stat.h>

#include <memory>
#include <vector>

#ifndef KOLVEX_VERSION
#error "KOLVEX_VERSION comes from the build (project version)"
#endif

namespace kolvex {

namespace {

// Milliseconds since the epoch as ISO 8601 UTC text with milliseconds, used for file times and the
// time of writing.
QString Utc(int64_t epochMs) {
    return QDateTime::fromMSecsSinceEpoch(epochMs, QTimeZone::utc()).toString(Qt::ISODateWithMs);
}

// The camera's clock, which has no time zone: its fields as written.
QString CameraTime(int64_t startTime) {
    // A start time of 0 counts as unknown and gives an empty text.
    if (startTime == 0)
        return {};
    // The value is in seconds, not milliseconds, and the text carries no zone suffix.
    return QDateTime::fromSecsSinceEpoch(startTime).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

// The path and hash are always written. Size and modification time appear only when stat succeeds,
// and an unreadable file gets an empty hash from FileSha256.
QJsonObject FileFacts(const std::string& path) {
    QJsonObject file;
    file[QStringLiteral("path")] = QString::fromStdString(path);
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        file[QStringLiteral("sizeBytes")] = static_cast<qint64>(st.st_size);
        file[QStringLiteral("modifiedUtc")] =
            Utc(static_cast<int64_t>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);
    }
    file[QStringLiteral("sha256")] = QString::fromStdString(FileSha256(path));
    return file;
}

// Front, and any value the switch does not name, both end in "front".
const char* LayoutName(ClipLayout layout) {
    switch (layout) {
    case ClipLayout::SideBySide:
        return "side";
    case ClipLayout::RearInset:
        return "inset";
    case ClipLayout::Front:
        break;
    }
    return "front";
}

} // namespace

// The system's libcrypto hashes with the processor's SHA instructions where
// it has them: several times faster than a portable implementation, and the
// record hashes every source and the clip (gigabytes for a long clip).
std::string FileSha256(const std::string& path) {
    QFile file(PathFromNative(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The unique_ptr's deleter frees the context on every return path, the early failures
    // included.
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                          EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        return {};
    // The file is read in 1 MiB blocks, so memory use stays the same however large the file is.
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const qint64 got = file.read(buffer.data(), static_cast<qint64>(buffer.size()));
        if (got < 0)
            return {}; // a read error (a card pulled out): no hash rather than a wrong one
        // A read of 0 bytes is the end of the file.
        if (got == 0)
            break;
        if (EVP_DigestUpdate(context.get(), buffer.data(), static_cast<size_t>(got)) != 1)
            return {};
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
        return {};
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * length);
    // Each byte becomes two lower-case hex digits, high nibble first: 0xA5 gives "a5", so a
    // 32-byte SHA-256 digest gives 64 characters.
    for (unsigned int i = 0; i < length; ++i) {
        hex.push_back(kHex[digest[i] >> 4]);
        hex.push_back(kHex[digest[i] & 15]);
    }
    return hex;
}

std::string ClipRecordJson(const ClipRequest& request, const ClipResult& result) {
    QJsonObject clip = FileFacts(request.target);
    clip[QStringLiteral("layout")] = QLatin1String(LayoutName(request.layout));
    clip[QStringLiteral("overlay")] = request.overlay;
    // A clip that was not stream-copied is recorded as re-encoded.
    clip[QStringLiteral("reencoded")] = !result.streamCopied;
    clip[QStringLiteral("width")] = result.width;
    clip[QStringLiteral("height")] = result.height;
    QJsonArray sources, track;
    int64_t clipMs = 0;
    // The rear file is listed only when the layout puts it in the picture.
    const bool rearShown = request.layout != ClipLayout::Front;
    for (size_t i = 0; i < request.parts.size(); ++i) {
        const ClipPart& part = request.parts[i];
        // When the result has fewer ranges than there are parts, the remaining parts fall back to
        // the range the plan asked for.
        const ClipPartRange range =
            i < result.ranges.size() ? result.ranges[i] : ClipPartRange{part.fromMs, part.toMs};
        QJsonObject source;
        source[QStringLiteral("front")] = FileFacts(part.frontPath);
        if (rearShown && !part.rearPath.empty())
            source[QStringLiteral("rear")] = FileFacts(part.rearPath);
        source[QStringLiteral("cameraStartTime")] = CameraTime(part.meta.startTime);
        source[QStringLiteral("fromMs")] = static_cast<qint64>(range.fromMs);
        source[QStringLiteral("toMs")] = static_cast<qint64>(range.toMs);
        // This is where the part starts in the clip: the sum of the kept lengths of the parts
        // before it.
        source[QStringLiteral("clipFromMs")] = static_cast<qint64>(clipMs);
        sources.append(source);
        CClipReadings readings;
        // A part whose readings fail to load adds no points, but its length still counts toward
        // the clip's time.
        if (readings.Load(part.frontPath, part.meta)) {
            for (const DecodedGpsSample& s : readings.Gps()) {
                // The range is half-open, so a sample at range.toMs is left out of this part;
                // unplottable samples are skipped.
                if (s.timeMs < range.fromMs || s.timeMs >= range.toMs || !s.plottable)
                    continue;
                QJsonObject point;
                // Example: a part that starts at clip time 10000 with range.fromMs 2000 puts a
                // sample at 2500 at clip time 10500.
                point[QStringLiteral("clipMs")] =
                    static_cast<qint64>(clipMs + s.timeMs - range.fromMs);
                point[QStringLiteral("latitude")] = s.latitude;
                point[QStringLiteral("longitude")] = s.longitude;
                point[QStringLiteral("altitudeM")] = s.altitude;
                point[QStringLiteral("speedKmh")] = s.speedKmh;
                point[QStringLiteral("headingDeg")] = s.headingDeg;
                track.append(point);
            }
        }
        clipMs += range.toMs - range.fromMs;
    }
    clip[QStringLiteral("durationMs")] = static_cast<qint64>(clipMs);
    QJsonObject program;
    program[QStringLiteral("name")] = QStringLiteral("Kolvex");
    program[QStringLiteral("version")] = QStringLiteral(KOLVEX_VERSION);
    QJsonObject root;
    root[QStringLiteral("clip")] = clip;
    root[QStringLiteral("program")] = program;
    root[QStringLiteral("writtenUtc")] = Utc(QDateTime::currentMSecsSinceEpoch());
    root[QStringLiteral("sources")] = sources;
    root[QStringLiteral("track")] = track;
    return QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString();
}

// Fills each GPX source from the part and, when present, from the result's range, then writes the
// JSON first and the GPX second. It stops at the first file that cannot be opened, written or
// committed, and sets error to that file's native path and the file's error text.
bool WriteClipRecord(const ClipRequest& request, const ClipResult& result, std::string& error) {
    std::vector<GpxSource> gpx;
    for (size_t i = 0; i < request.parts.size(); ++i) {
        const ClipPart& part = request.parts[i];
        GpxSource source{PathFromNative(part.frontPath), part.meta};
        if (i < result.ranges.size()) {
            source.fromMs = result.ranges[i].fromMs;
            source.toMs = result.ranges[i].toMs;
        }
        gpx.push_back(source);
    }
    const QString target = PathFromNative(request.target);
    std::string track;
    // The track is named after the last path component of the target.
    WriteGpxTrack(gpx, target.section(u'/', -1), track);
    const std::string record = ClipRecordJson(request, result);
    const std::pair<const char*, const std::string*> files[] = {{".json", &record},
                                                                {".gpx", &track}};
    for (const auto& [suffix, text] : files) {
        CReplacingFile file;
        // The suffix is added to the whole target name: clip.mp4 gives clip.mp4.json and
        // clip.mp4.gpx.
        const QString path = target + QLatin1String(suffix);
        if (!file.Open(path) || !file.Write(*text) || !file.Commit()) {
            error = NativePath(path).toStdString() + ": " + file.Error();
            return false;
        }
    }
    return true;
}

} // namespace kolvex
