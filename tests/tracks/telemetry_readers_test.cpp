// The telemetry readers on payloads written byte by byte: good data, data
// cut short, lengths that claim more than their parent, impossible values.
#include "telemetry_writer.h"
#include "temp_dir.h"

#include "tracks/camm_reader.h"
#include "tracks/freegps_reader.h"
#include "tracks/gpmf_reader.h"
#include "tracks/gps_sample.h"
#include "tracks/nmea_reader.h"
#include "tracks/parse_recording.h"
#include "tracks/recording_blocks.h"
#include "tracks/telemetry_blocks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kolvex {
namespace {

using namespace kolvex::fixtures;

// One second of payload: ten GPS samples, each 0.0001 degrees further north and west than the
// last, and twenty identical acceleration readings.
GpmfSecond OneSecond() {
    GpmfSecond s;
    // The time text the reader turns into the utcMs base 1433160000000 for the first sample.
    s.gpsu = "150601120000.000";
    for (int i = 0; i < 10; ++i)
        s.gps.push_back({48.1 + i * 0.0001, 11.5 - i * 0.0001, 520.5, 15.25, 15.3});
    for (int i = 0; i < 20; ++i)
        s.accl.push_back({1.0, -2.0, 9.80665}); // stored Y, -X, Z
    return s;
}

TEST(GpmfReaderTest, Gps5WithScaleTimeAndFixAndAcclInCameraAxes) {
    const Bytes payload = GpmfPayload(OneSecond());
    TelemetryTrack track;
    // The two numbers spread the ten samples over 2.0 to 3.0 seconds: fix 3 is at 2.0 + 3 × 1.0 /
    // 10 = 2.3, and its utcMs is the base plus 300.
    ReadGpmfPayload(payload.data(), payload.size(), 2.0, 1.0, track);
    ASSERT_EQ(track.fixes.size(), 10u);
    const TelemetryFix& f = track.fixes[3];
    EXPECT_NEAR(f.latitude, 48.1003, 1e-7);
    EXPECT_NEAR(f.longitude, 11.4997, 1e-7);
    EXPECT_NEAR(f.altitude, 520.5, 1e-3);
    EXPECT_NEAR(f.speedMps, 15.25, 1e-3);
    EXPECT_TRUE(f.fix);
    EXPECT_NEAR(f.timeSec, 2.3, 1e-9);
    EXPECT_EQ(f.utcMs, 1433160000000 + 300);
    ASSERT_EQ(track.accels.size(), 20u);
    // Y, -X, Z stored: camera X = 2 m/s², Y = 1 m/s², Z = 1 G.
    EXPECT_NEAR(track.accels[0].x, 2.0 / kStandardGravity, 0.003);
    EXPECT_NEAR(track.accels[0].y, 1.0 / kStandardGravity, 0.003);
    EXPECT_NEAR(track.accels[0].z, 1.0, 0.003);
}

TEST(GpmfReaderTest, OrientationRecordDecidesTheAxes) {
    GpmfSecond s = OneSecond();
    s.gps.clear();
    s.orientation = "ZXY"; // first value camera Z, second X, third Y
    const Bytes payload = GpmfPayload(s);
    TelemetryTrack track;
    ReadGpmfPayload(payload.data(), payload.size(), 0, 1, track);
    ASSERT_FALSE(track.accels.empty());
    // Under ZXY the stored (1, -2, 9.80665) become camera Z 1, X -2 and Y 9.80665, each divided by
    // kStandardGravity.
    EXPECT_NEAR(track.accels[0].z, 1.0 / kStandardGravity, 0.003);
    EXPECT_NEAR(track.accels[0].x, -2.0 / kStandardGravity, 0.003);
    EXPECT_NEAR(track.accels[0].y, 1.0, 0.003);
}

TEST(GpmfReaderTest, Gps9CarriesItsOwnTimeAndFix) {
    GpmfSecond s = OneSecond();
    s.gps9 = true;
    // Days and seconds give fix 0 its own time. With ten samples in the second, fix 2 is 200 ms
    // later.
    s.gps9Days = 5630; // 2015-06-01
    s.gps9Seconds = 12 * 3600 + 7;
    // A fix value of 2 counts as a fix.
    s.fix = 2;
    const Bytes payload = GpmfPayload(s);
    TelemetryTrack track;
    ReadGpmfPayload(payload.data(), payload.size(), 0, 1, track);
    ASSERT_EQ(track.fixes.size(), 10u);
    EXPECT_EQ(track.fixes[2].utcMs, 1433160007000 + 200);
    EXPECT_TRUE(track.fixes[2].fix);
    EXPECT_NEAR(track.fixes[2].latitude, 48.1002, 1e-7);
}

TEST(GpmfReaderTest, Gps9IsTakenAloneWhereTheCameraWritesGps5Too) {
    // Newer cameras write both streams with the same fixes in one payload.
    GpmfSecond gps5 = OneSecond();
    GpmfSecond gps9 = OneSecond();
    gps9.gps9 = true;
    gps9.gps9Days = 5630;
    gps9.gps9Seconds = 12 * 3600;
    for (auto& f : gps9.gps)
        f.latitude += 1; // tells the two streams apart
    // In both orders only the GPS9 fixes, those near latitude 49.1, may come back, and they must
    // stay in time order.
    for (const auto& order : {std::vector{gps5, gps9}, std::vector{gps9, gps5}}) {
        Bytes payload = GpmfPayload(order[0]);
        Append(payload, GpmfPayload(order[1]));
        TelemetryTrack track;
        ReadGpmfPayload(payload.data(), payload.size(), 0, 1, track);
        ASSERT_EQ(track.fixes.size(), 10u);
        for (const auto& f : track.fixes)
            EXPECT_NEAR(f.latitude, 49.1, 0.01);
        EXPECT_LT(track.fixes[0].timeSec, track.fixes[9].timeSec);
    }
    // Both streams in one device, GPS5 at its own rate.
    GpmfSecond both = gps9;
    // Eighteen GPS5 samples sit beside ten GPS9 ones. The count must stay ten, so the GPS5 samples
    // are not added.
    both.gps5Beside.assign(18, gps5.gps[0]);
    const Bytes oneDevice = GpmfPayload(both);
    TelemetryTrack fromBoth;
    ReadGpmfPayload(oneDevice.data(), oneDevice.size(), 0, 1, fromBoth);
    ASSERT_EQ(fromBoth.fixes.size(), 10u);
    EXPECT_NEAR(fromBoth.fixes[0].latitude, 49.1, 0.01);
    // GPS5 alone is read as before.
    const Bytes only5 = GpmfPayload(gps5);
    TelemetryTrack track;
    ReadGpmfPayload(only5.data(), only5.size(), 0, 1, track);
    EXPECT_EQ(track.fixes.size(), 10u);
}

TEST(GpmfReaderTest, NoLockAndUnknownKeys) {
    GpmfSecond s = OneSecond();
    s.fix = 0;
    // An unknown key comes first. It must be stepped over by its own length so the payload after
    // it still parses.
    Bytes payload = GpmfKlv("ZZZZ", 'L', 4, 1, Bytes{0, 0, 0, 1}); // unknown, skipped
    Append(payload, GpmfPayload(s));
    TelemetryTrack track;
    ReadGpmfPayload(payload.data(), payload.size(), 0, 1, track);
    // A fix value of 0 gives ten samples without a lock, not an empty track.
    ASSERT_EQ(track.fixes.size(), 10u);
    EXPECT_FALSE(track.fixes[0].fix);
}

TEST(GpmfReaderTest, FixOfAnyTypeAndSizeIsNoLockUnlessItIsAFixKind) {
    // Found by fuzzing: a GPSF stored as a double far beyond any integer.
    Bytes huge;
    for (uint8_t b : {0x7f, 0xef, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff})
        huge.push_back(b);
    Bytes stream = GpmfKlv("GPSF", 'd', 8, 1, huge);
    Bytes gps5;
    for (int32_t v : {481000000, 115000000, 0, 0, 0})
        PutBE32(gps5, static_cast<uint32_t>(v));
    // The SCAL divisor brings the stored 481000000 down to the 48.1 expected below.
    Append(stream, GpmfKlv("SCAL", 'l', 4, 1, Bytes{0x00, 0x98, 0x96, 0x80}));
    Append(stream, GpmfKlv("GPS5", 'l', 20, 1, gps5));
    const Bytes payload = GpmfNest("STRM", stream);
    TelemetryTrack track;
    ReadGpmfPayload(payload.data(), payload.size(), 0, 1, track);
    ASSERT_EQ(track.fixes.size(), 1u);
    EXPECT_NEAR(track.fixes[0].latitude, 48.1, 1e-9);
    // A fix value outside the fix kinds reads as no lock, and the position is still kept.
    EXPECT_FALSE(track.fixes[0].fix);
}

TEST(GpmfReaderTest, TruncatedPayloadsNeverReadPastTheirEnd) {
    const Bytes payload = GpmfPayload(OneSecond());
    // Every prefix length from 0 up, so each header and each value is cut at every point.
    for (size_t cut = 0; cut < payload.size(); ++cut) {
        // A copy of exactly the cut length, so that ASan sees any overread.
        const Bytes part(payload.begin(), payload.begin() + static_cast<long>(cut));
        TelemetryTrack track;
        ReadGpmfPayload(part.data(), part.size(), 0, 1, track);
        // A cut payload may yield fewer samples, but never more than the whole one.
        EXPECT_LE(track.fixes.size(), 10u);
        EXPECT_LE(track.accels.size(), 20u);
    }
}

TEST(GpmfReaderTest, RecordClaimingMoreThanItsParentEndsThatParent) {
    Bytes stream = GpmfKlv("STNM", 'c', 3, 1, Bytes{'G', 'P', 'S'});
    // GPS5 claims 1000 samples of 20 bytes but holds one.
    Bytes gps5 = GpmfKlv("GPS5", 'l', 20, 1, Bytes(20, 0));
    // Bytes 6 and 7 of the record header hold its sample count. Overwriting them raises the claim
    // without adding data.
    gps5[6] = 0x03;
    gps5[7] = 0xe8;
    Append(stream, gps5);
    const Bytes payload = GpmfNest("DEVC", GpmfNest("STRM", stream));
    TelemetryTrack track;
    ReadGpmfPayload(payload.data(), payload.size(), 0, 1, track);
    // The claim overruns the enclosing STRM and DEVC, so no sample of the record is read at all.
    EXPECT_TRUE(track.fixes.empty());
}

TEST(CammReaderTest, PacketTypes) {
    TelemetryTrack track;
    const Bytes accel = CammAccel(0, 0, 9.80665f);
    const Bytes gyro = CammGyro(1, 2, 3);
    const Bytes position = CammPosition(48.5, -11.25, 300);
    CammGpsReport report;
    // The expected Unix time less 315964800, plus 16 leap seconds and half a second. The reader
    // undoes both offsets and gets 1433160000500.
    report.gpsTime = 1433160000.0 - 315964800.0 + 16 + 0.5;
    report.latitude = -33.9;
    report.longitude = 151.2;
    // East 3 and north 4 give a speed of 5 and a heading of atan2(3, 4), about 36.87 degrees.
    report.velocityEast = 3;
    report.velocityNorth = 4;
    report.fixType = 3;
    const Bytes gps = CammGps(report);
    ReadCammPacket(accel.data(), accel.size(), 0.0, track);
    ReadCammPacket(gyro.data(), gyro.size(), 0.1, track);
    ReadCammPacket(position.data(), position.size(), 0.2, track);
    ReadCammPacket(gps.data(), gps.size(), 0.3, track);
    // Runs after all packets are read. The speed of fix 1 checked below comes from the two
    // velocities.
    DeriveCammSpeeds(track);
    ASSERT_EQ(track.accels.size(), 1u);
    EXPECT_NEAR(track.accels[0].z, 1.0, 1e-6);
    // The accelerometer packet adds one reading, the position and GPS packets one fix each, and
    // the gyro packet adds to neither list.
    ASSERT_EQ(track.fixes.size(), 2u);
    EXPECT_DOUBLE_EQ(track.fixes[0].latitude, 48.5);
    EXPECT_DOUBLE_EQ(track.fixes[0].longitude, -11.25);
    // A position packet carries no time, which shows as -1.
    EXPECT_EQ(track.fixes[0].utcMs, -1);
    EXPECT_NEAR(track.fixes[1].speedMps, 5.0, 1e-6);
    EXPECT_NEAR(track.fixes[1].headingDeg, std::atan2(3, 4) * 180 / M_PI, 1e-4);
    EXPECT_EQ(track.fixes[1].utcMs, 1433160000500); // GPS time less 16 leap seconds
}

TEST(CammReaderTest, ShortUnknownAndImpossiblePacketsAddNothing) {
    TelemetryTrack track;
    Bytes gps = CammGps({});
    // Every prefix shorter than the whole GPS packet must be refused.
    for (size_t cut = 0; cut < gps.size(); ++cut) {
        const Bytes part(gps.begin(), gps.begin() + static_cast<long>(cut));
        ReadCammPacket(part.data(), part.size(), 0, track);
    }
    Bytes unknown = CammAccel(1, 2, 3);
    // Changing byte 2 turns the packet into one of unknown type.
    unknown[2] = 42;
    ReadCammPacket(unknown.data(), unknown.size(), 0, track);
    // Latitude 91 lies beyond the pole.
    const Bytes farAway = CammPosition(91, 0, 0);
    ReadCammPacket(farAway.data(), farAway.size(), 0, track);
    EXPECT_TRUE(track.fixes.empty());
    EXPECT_TRUE(track.accels.empty());
}

TEST(FreeGpsReaderTest, KnownLayoutUnknownLayoutAndNoFix) {
    FreeGpsFix f;
    f.hour = 23;
    f.minute = 59;
    f.second = 58;
    f.latitude = 3351.5f; // 33 deg 51.5'
    f.northSouth = 'S';
    // Read as 151 degrees 12.25 minutes, the same packing as the latitude.
    f.longitude = 15112.25f;
    f.knots = 10;
    f.bearing = 270;
    const Bytes box = FreeGpsBox(f);
    EXPECT_EQ(IdentifyFreeGpsBox(box.data(), box.size()), FreeGpsLayout::Known);
    const auto fix = ReadFreeGpsBox(box.data(), box.size(), 4);
    ASSERT_TRUE(fix);
    EXPECT_NEAR(fix->latitude, -(33 + 51.5 / 60), 1e-5);
    EXPECT_NEAR(fix->longitude, 151 + 12.25 / 60, 1e-5);
    // Knots to metres per second: 10 × 1852 / 3600 ≈ 5.144.
    EXPECT_NEAR(fix->speedMps, 10 * 1852.0 / 3600, 1e-4);
    EXPECT_EQ(fix->headingDeg, 270);
    EXPECT_EQ(fix->utcMs, 1433203198000); // 2015-06-01 23:59:58 UTC

    Bytes other = box;
    // Offset 48 + 24 holds the status letter in the known layout.
    other[48 + 24] = 'X'; // the status letter is neither A nor V
    EXPECT_EQ(IdentifyFreeGpsBox(other.data(), other.size()), FreeGpsLayout::Unknown);
    EXPECT_FALSE(ReadFreeGpsBox(other.data(), other.size(), 0));
    // 60 bytes cannot hold the known layout, so it is Unknown, and nothing is read past the end.
    const Bytes tooShort(box.begin(), box.begin() + 60);
    EXPECT_EQ(IdentifyFreeGpsBox(tooShort.data(), tooShort.size()), FreeGpsLayout::Unknown);
    const Bytes notFreeGps = IsoBox("free").Add(Bytes(100, 0)).Serialize();
    // A box that only pads gives NotFreeGps rather than Unknown.
    EXPECT_EQ(IdentifyFreeGpsBox(notFreeGps.data(), notFreeGps.size()), FreeGpsLayout::NotFreeGps);

    // Status V still parses: a sample comes back, marked without a fix.
    f.status = 'V';
    const Bytes void_ = FreeGpsBox(f);
    const auto noFix = ReadFreeGpsBox(void_.data(), void_.size(), 0);
    ASSERT_TRUE(noFix);
    EXPECT_FALSE(noFix->fix);
}

TEST(FreeGpsReaderTest, IndexEntriesAreBoundedByTheirBox) {
    // Two entries of offset and size, then a zero entry.
    const Bytes index = FreeGpsIndex({{100, 256}, {356, 256}, {0, 0}});
    // Skips the 8-byte box header. The last argument caps the entries: 100 gives both real ones,
    // and 1 gives one.
    const auto entries = ReadFreeGpsIndex(index.data() + 8, index.size() - 8, 100);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].first, 356u);
    // Cutting 3 bytes damages only the zero entry, so both real entries remain.
    EXPECT_EQ(ReadFreeGpsIndex(index.data() + 8, index.size() - 8 - 3, 100).size(), 2u);
    EXPECT_EQ(ReadFreeGpsIndex(index.data() + 8, index.size() - 8, 1).size(), 1u);
}

// One input text and the number of fixes it must yield; name becomes the test's suffix.
struct NmeaCase {
    const char* name;
    std::string text;
    size_t fixes;
};

class NmeaSentenceTest : public ::testing::TestWithParam<NmeaCase> {};

TEST_P(NmeaSentenceTest, OnlyCheckedPossibleSentencesCount) {
    EXPECT_EQ(ReadNmeaText(GetParam().text).size(), GetParam().fixes) << GetParam().name;
}

std::string Corrupt(std::string sentence) {
    // Flips the character three from the end, the last checksum digit before the line ending, so
    // the checksum no longer matches.
    sentence[sentence.size() - 3] = sentence[sentence.size() - 3] == '0' ? '1' : '0';
    return sentence;
}

INSTANTIATE_TEST_SUITE_P(
    Sentences, NmeaSentenceTest,
    ::testing::Values(
        NmeaCase{"good", NmeaSentence(RmcBody(12, 0, 1, true, 48.1, 11.5, 10, 45, 1, 6, 15)), 1},
        NmeaCase{"bad checksum",
                 Corrupt(NmeaSentence(RmcBody(12, 0, 1, true, 48.1, 11.5, 10, 45, 1, 6, 15))), 0},
        NmeaCase{"no checksum",
                 "$" + RmcBody(12, 0, 1, true, 48.1, 11.5, 10, 45, 1, 6, 15) + "\r\n", 0},
        NmeaCase{"latitude minutes of 60",
                 NmeaSentence("GPRMC,120001.00,A,4860.000,N,01130.000,E,1.0,1.0,010615,,,A"), 0},
        NmeaCase{"latitude beyond the pole",
                 NmeaSentence("GPRMC,120001.00,A,9100.000,N,01130.000,E,1.0,1.0,010615,,,A"), 0},
        NmeaCase{"hour 24",
                 NmeaSentence("GPRMC,240001.00,A,4800.000,N,01130.000,E,1.0,1.0,010615,,,A"), 0},
        NmeaCase{"31 June",
                 NmeaSentence("GPRMC,120001.00,A,4800.000,N,01130.000,E,1.0,1.0,310615,,,A"), 0},
        NmeaCase{"no fix is a sample without a position",
                 NmeaSentence("GPRMC,120001.00,V,,,,,,,010615,,,N"), 1},
        NmeaCase{"GGA and RMC of one time are one fix",
                 NmeaSentence(GgaBody(12, 0, 1, 1, 48.1, 11.5, 500)) +
                     NmeaSentence(RmcBody(12, 0, 1, true, 48.1, 11.5, 10, 45, 1, 6, 15)),
                 1},
        NmeaCase{"other sentences",
                 NmeaSentence("GPGSV,1,1,00") + NmeaSentence("GPVTG,45.0,T,,M,10.0,N,18.5,K,A"),
                 0}),
    [](const auto& info) {
        // Test names allow only letters, digits and underscores, so every other character becomes
        // an underscore.
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(NmeaReaderTest, ValuesTimesAndMidnight) {
    const std::string text =
        NmeaSentence(GgaBody(23, 59, 59, 1, -33.5, -70.25, 600.5)) +
        NmeaSentence(RmcBody(23, 59, 59, true, -33.5, -70.25, 20, 180, 31, 5, 15)) +
        NmeaSentence(GgaBody(0, 0, 0, 1, -33.5001, -70.25, 601));
    const auto fixes = ReadNmeaText(text);
    // Three sentences, two fixes: the GGA and RMC at 23:59:59 merge, and the later GGA stands
    // alone.
    ASSERT_EQ(fixes.size(), 2u);
    EXPECT_NEAR(fixes[0].latitude, -33.5, 1e-7);
    EXPECT_NEAR(fixes[0].longitude, -70.25, 1e-7);
    EXPECT_NEAR(fixes[0].altitude, 600.5, 1e-9);
    EXPECT_NEAR(fixes[0].speedMps, 20 * 1852.0 / 3600, 1e-9);
    EXPECT_EQ(fixes[0].headingDeg, 180);
    EXPECT_EQ(fixes[0].utcMs, 1433116799000); // 2015-05-31 23:59:59 UTC
    // The lone GGA has no date. Its time is earlier than the previous fix's, so it is placed on
    // the next day, one second later.
    EXPECT_EQ(fixes[1].utcMs, 1433116800000); // the GGA after midnight is on 1 June
    // timeSec counts from the first fix.
    EXPECT_DOUBLE_EQ(fixes[1].timeSec, 1.0);
}

// The examination of a start stops after so many dated fixes: the GGA of
// the last one still gives it its altitude, and the sentences of a
// receiver without a fix do not count towards the number.
TEST(NmeaReaderTest, ReadingUpToSoManyDatedFixes) {
    // Two no-fix sentences, then six seconds of RMC and GGA pairs: 2 + 6 = 8 fixes without a
    // limit.
    std::string text = NmeaSentence("GPRMC,120000.00,V,,,,,,,010615,,,N") +
                       NmeaSentence("GPRMC,120001.00,V,,,,,,,010615,,,N");
    for (int second = 2; second < 8; ++second)
        text += NmeaSentence(RmcBody(12, 0, second, true, 48.1, 11.5, 10, 45, 1, 6, 15)) +
                NmeaSentence(GgaBody(12, 0, second, 1, 48.1, 11.5, 500 + second));
    ASSERT_EQ(ReadNmeaText(text).size(), 8u);
    // A limit of 3 dated fixes stops after second 4. The GGA following that RMC is still read,
    // giving altitude 500 + 4.
    const auto fixes = ReadNmeaText(text, 3);
    ASSERT_EQ(fixes.size(), 5u); // two without a fix, then three dated ones
    EXPECT_FALSE(fixes[1].fix);
    EXPECT_TRUE(fixes[4].fix);
    EXPECT_DOUBLE_EQ(fixes[4].timeSec, 4.0);
    EXPECT_NEAR(fixes[4].altitude, 504, 1e-9);
}

TEST(TelemetryBlocksTest, FixesBecomeCameraSamplesAtTheRate) {
    std::vector<TelemetryFix> fixes;
    for (int i = 0; i < 3; ++i) {
        TelemetryFix f;
        f.timeSec = i;
        f.latitude = 48.1173 + i * 0.0001;
        f.longitude = -11.5;
        f.speedMps = 10;
        f.fix = true;
        f.utcMs = 1433160000000 + i * 1000;
        fixes.push_back(f);
    }
    // A fix five seconds later: the gap between holds no fix.
    fixes.push_back(fixes.back());
    fixes.back().timeSec = 8;
    // At two samples a second over 9000 ms there are 18 samples, and sample k stands for k / 2
    // seconds.
    const auto block = GpsBlockFromFixes(fixes, 2, 9000, 1.5);
    ASSERT_EQ(block.size(), 18u * kGpsSampleSize);
    const GpsSample s = LoadGpsSample(block.data() + 3 * kGpsSampleSize); // 1.5 s: fix 1
    // Fix 1 is at 48.1174 degrees, written as degrees and minutes: 48 × 100 + 0.1174 × 60 =
    // 4807.044.
    EXPECT_NEAR(s.latitude, 4807.044, 1e-6);                              // 48 deg 7.044'
    // -11.5 degrees becomes -(11 × 100 + 30) = -1130.
    EXPECT_NEAR(s.longitude, -1130.0, 1e-9);
    // 10 m/s is stored as 36, in kilometres per hour.
    EXPECT_EQ(s.speed, 36);
    EXPECT_EQ(s.heading, 0); // due north
    EXPECT_EQ(s.flags, kGpsFixValid);
    EXPECT_EQ(s.year, 15); // local time of the fix (the test runs in Europe/Berlin)
    EXPECT_EQ(s.hour, 14);
    EXPECT_EQ(s.second, 1);
    // Sample 10, at 5 s, falls between the fix at 2 s and the next at 8 s, so it has no fix flag;
    // sample 16, at 8 s, has one.
    EXPECT_EQ(LoadGpsSample(block.data() + 10 * kGpsSampleSize).flags, 0); // 5 s: in the gap
    EXPECT_EQ(LoadGpsSample(block.data() + 16 * kGpsSampleSize).flags, kGpsFixValid);
}

TEST(TelemetryBlocksTest, AccelerationsAreAveragedAndClampedToTheStoredRange) {
    std::vector<TelemetryAccel> accels;
    // Each reading holds a time 0.004 s after the last, X alternating between 0.5 and 1 G, and Y
    // at -9 G.
    for (int i = 0; i < 4; ++i)
        accels.push_back({i * 0.004, 0.5 + (i % 2) * 0.5, -9.0, 0});
    const auto block = GSensorBlockFromAccels(accels, 20);
    ASSERT_EQ(block.size(), 2u * kGSensorSampleSize);
    // 0.004 s apart, 100 a second: three readings in the first interval.
    EXPECT_EQ(static_cast<int8_t>(block[0]), 21);   // (0.5 + 1 + 0.5) / 3 G at 32 units per G
    // -9 G would be -288 units at 32 per G, so it is clamped to -127.
    EXPECT_EQ(static_cast<int8_t>(block[1]), -127); // -9 G does not fit in 4 G
    // The second sample holds only the fourth reading, X = 1 G.
    EXPECT_EQ(static_cast<int8_t>(block[3]), 32);
}

// The G-sensor samples are laid out while a track is read; readings that
// come out of time order (two streams in one payload, each restarting at
// the payload's start) must still be sorted first.
TEST(TelemetryBlocksTest, ReadingsOfARecordingAreLaidOutInTimeOrder) {
    constexpr int kSeconds = 3;
    struct Case {
        const char* name;
        bool twoStreams;
    };
    for (const Case& c : {Case{"one stream", false}, Case{"two streams", true}}) {
        SCOPED_TRACE(c.name);
        std::vector<TimedSample> samples;
        for (int s = 0; s < kSeconds; ++s) {
            // Stored Y, -X, Z: camera Y at +1 G (and -1 G in the second
            // stream), Z at 1 G.
            GpmfSecond up;
            up.gps.clear();
            // One stream stores 0 for camera Y. The two-stream case stores +1 G here and -1 G in
            // the second stream, so each interval averages to 0.
            up.accl.assign(100,
                           GpmfAccel{c.twoStreams ? kStandardGravity : 0, 0, kStandardGravity});
            Bytes payload = GpmfPayload(up);
            if (c.twoStreams) {
                GpmfSecond down = up;
                down.accl.assign(100, GpmfAccel{-kStandardGravity, 0, kStandardGravity});
                Append(payload, GpmfPayload(down));
            }
            samples.push_back({payload, 1000});
        }
        // A minimal clip: ftyp and a moov with a movie header and a three-second video track, to
        // which the metadata track is added.
        IsoBox moov("moov");
        moov.Add(Mvhd(1000, kSeconds * 1000));
        TrackSpec video;
        video.timeScale = 1000;
        video.duration = kSeconds * 1000;
        moov.Add(Trak(video));
        Bytes clip = Ftyp().Serialize();
        Append(clip, moov.Serialize());
        testing::TempDir dir;
        const std::string path = dir.File("GPMF.MP4");
        ASSERT_TRUE(WriteBytes(path, AddMetadataTrack(clip, "gpmd", samples)));

        VideoMetaInfo meta;
        // Parsing must come first, because it fills meta, which ReadRecordingBlocks takes.
        ASSERT_TRUE(ParseRecording(path, meta));
        RecordingBlocks blocks;
        ASSERT_TRUE(ReadRecordingBlocks(path, meta, blocks));
        // 100 readings a second over 3 seconds give 300 samples.
        ASSERT_EQ(blocks.gsensor.size(), kSeconds * 100u * kGSensorSampleSize);
        // Every interval holds one reading of each stream: Y averages to 0.
        for (size_t k = 0; k < blocks.gsensor.size() / kGSensorSampleSize; ++k) {
            SCOPED_TRACE(k);
            const uint8_t* sample = blocks.gsensor.data() + k * kGSensorSampleSize;
            // Byte 1 is Y and byte 2 is Z, where 32 is 1 G.
            ASSERT_EQ(static_cast<int8_t>(sample[1]), 0);
            ASSERT_EQ(static_cast<int8_t>(sample[2]), 32);
        }
    }
}

} // namespace
} // namespace kolvex
