// GPX of one recording or a whole group.
#include "card_fixture.h"

#include "formats/gpx_writer.h"
#include "library/recording_manager.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QXmlStreamReader>

namespace kolvex::testing {
namespace {

using fixtures::GpsRecord;

// A record with a fix. Latitude and longitude are degrees and minutes: 4807.038 gives 48 + 7.038 /
// 60 = 48.1173, and 1131.0 gives 11 + 31 / 60 = 11.516667.
GpsRecord Fix(double latitude, double longitude) {
    GpsRecord r;
    r.latitude = latitude;
    r.longitude = longitude;
    r.altitude = 120;
    // 36 km/h / 3.6 = 10 m/s, the expected speed.
    r.speed = 36;
    r.heading = 200; // 400 degrees as stored; a course stays below 360
    r.flags = 1;
    return r;
}

// Values kept as the text written in the GPX, so they are compared digit for digit.
struct Point {
    std::string lat, lon, ele, time, speed, course;
};

// The track points of each segment, read back with an XML parser (which
// also proves the document is well-formed).
std::vector<std::vector<Point>> Segments(const std::string& gpx) {
    std::vector<std::vector<Point>> segments;
    QXmlStreamReader xml(QByteArray::fromStdString(gpx));
    Point* point = nullptr;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = xml.name().toString();
        // Each trkseg opens a new segment, and each trkpt is appended to the latest one.
        if (name == "trkseg") {
            segments.emplace_back();
        } else if (name == "trkpt") {
            segments.back().emplace_back();
            point = &segments.back().back();
            point->lat = xml.attributes().value("lat").toString().toStdString();
            point->lon = xml.attributes().value("lon").toString().toStdString();
        } else if (point && name == "ele") {
            point->ele = xml.readElementText().toStdString();
        } else if (point && name == "time") {
            point->time = xml.readElementText().toStdString();
        } else if (point && name == "speed") {
            point->speed = xml.readElementText().toStdString();
        } else if (point && name == "course") {
            point->course = xml.readElementText().toStdString();
        }
    }
    // A parse error fails the test, but the segments read so far are still returned.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return segments;
}

TEST(GpxExportTest, OnePointPerWrittenSampleWithItsOwnDateOrItsOffset) {
    TempCard card;
    auto r = RecordingAt("2015-06-01 12:00:00");
    r.writeGps = true;
    r.gpsInfo = fixtures::InfoRecord(10);
    // The third sample is a default GpsRecord and is dropped, yet it keeps its index: the written
    // points are samples 0, 1 and 3.
    r.gps = {Fix(4807.038, 1131.0), Fix(4807.038, 1131.0), GpsRecord{}, Fix(4807.038, 1131.0)};
    // Only the first sample carries a date.
    r.gps[0].year = 15; // local 2015-06-01 12:00:05 in Berlin summer time
    r.gps[0].month = 6;
    r.gps[0].day = 1;
    r.gps[0].hour = 12;
    r.gps[0].minute = 0;
    r.gps[0].second = 5;
    card.AddRecording("FILE0001.MOV", r);
    CRecordingManager manager;
    ASSERT_EQ(manager.Load(card.Root(), QString()), 1);
    std::string gpx;
    ASSERT_TRUE(manager.ExportGpx({0}, QStringLiteral("Trip"), gpx));

    const auto segments = Segments(gpx);
    ASSERT_EQ(segments.size(), 1u);
    ASSERT_EQ(segments[0].size(), 3u); // the sample without a fix is left out
    const Point& first = segments[0][0];
    EXPECT_EQ(first.lat, "48.117300");
    EXPECT_EQ(first.lon, "11.516667");
    EXPECT_EQ(first.ele, "120");
    EXPECT_EQ(first.time, "2015-06-01T10:00:05Z");
    EXPECT_EQ(first.speed, "10.000000"); // 36 km/h in m/s
    // 400 as stored, wrapped below 360, gives 40.
    EXPECT_EQ(first.course, "40.000000");
    // Undated samples: the start (10:00:04 UTC, from the first dated
    // sample) plus index / rate.
    EXPECT_EQ(segments[0][1].time, "2015-06-01T10:00:00.100Z");
    // At a rate of 10 per second, indexes 1 and 3 give offsets of 0.1 and 0.3 s.
    EXPECT_EQ(segments[0][2].time, "2015-06-01T10:00:00.300Z");
}

TEST(GpxExportTest, AGroupBecomesOneTrackWithASegmentPerRecording) {
    TempCard card;
    for (int i = 0; i < 2; ++i) {
        // One minute apart, so the two recordings form one group.
        auto r = RecordingAt(i == 0 ? "2015-06-01 10:00:00" : "2015-06-01 10:01:00");
        r.writeGps = true;
        r.gps = {Fix(4807.0 + i, 1131.0)};
        card.AddRecording("FILE000" + std::to_string(i + 1) + ".AVI", r);
    }
    CRecordingManager manager;
    ASSERT_EQ(manager.Load(card.Root(), QString()), 1);
    ASSERT_EQ(manager.Groups().size(), 1u);
    std::string gpx;
    ASSERT_TRUE(manager.ExportGroupGpx(0, gpx));
    const auto segments = Segments(gpx);
    ASSERT_EQ(segments.size(), 2u);
    // 4808.0 gives 48 + 8 / 60 = 48.133333.
    EXPECT_EQ(segments[1][0].lat, "48.133333");
    // Local 10:01:00 is written two hours earlier in UTC, as in the first test.
    EXPECT_EQ(segments[1][0].time, "2015-06-01T08:01:00Z");
    EXPECT_NE(gpx.find("<name>FILE0001.AVI</name>"), std::string::npos);
    // Only group 0 exists.
    EXPECT_FALSE(manager.ExportGroupGpx(1, gpx));
    // Index 5 does not exist when one recording is loaded.
    EXPECT_FALSE(manager.ExportGpx({5}, QString(), gpx));
}

TEST(GpxExportTest, UnreadableRecordingIsReported) {
    TempCard card;
    auto r = RecordingAt("2015-06-01 10:00:00");
    r.writeGps = true;
    r.gps = {Fix(4807.0, 1131.0)};
    card.AddRecording("FILE0001.MOV", r);
    CRecordingManager manager;
    ASSERT_EQ(manager.Load(card.Root(), QString()), 1);
    // The file is removed after loading, so the export cannot read it.
    ASSERT_TRUE(QFile::remove(manager.GetPath(0)));
    std::string gpx;
    EXPECT_FALSE(manager.ExportGpx({0}, QString(), gpx));
}

TEST(GpxWriterTest, UtcTimesWithAndWithoutMilliseconds) {
    EXPECT_EQ(FormatUtcTime(0), "1970-01-01T00:00:00Z");
    // Whole seconds print no fraction, while 250 ms prints as .250.
    EXPECT_EQ(FormatUtcTime(1368770950250), "2013-05-17T06:09:10.250Z");
    // -1 ms falls into the previous second, so it prints as .999.
    EXPECT_EQ(FormatUtcTime(-1), "1969-12-31T23:59:59.999Z");
}

} // namespace
} // namespace kolvex::testing
