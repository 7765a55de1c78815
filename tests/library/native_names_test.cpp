// A card formatted elsewhere carries names that are not UTF-8: the library
// finds, reads, copies, unlocks and deletes such recordings by the exact
// bytes of their names.
#include "card_fixture.h"
#include "recording_fakes.h"

#include "formats/native_path.h"
#include "library/file_system.h"
#include "library/recording_manager.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace kolvex::testing {
namespace {

// One card layout per case: `folder` may span several levels joined by '/', and both `folder` and
// `name` are raw bytes that the tests compare byte for byte with what the library reports.
struct NameCase {
    const char* what;
    std::string folder; // below the card
    std::string name;   // an event recording's name (fourth letter G)
};

// The bad bytes sit in the folder, in the name after its eighth character, or in both. The fourth
// byte of each name stays 'G' so the unlock test can replace it at index 3.
const NameCase kNames[] = {
    {"folder named with byte 0xFF", "\xFF", "MOVG0010.MP4"},
    {"Latin-1 byte after the eighth character", "DCIM", "MOVG0010\xE9.MP4"},
    {"Latin-1 folder and two bad bytes in the name", "K\xF6ln/\xFF", "MOVG0010\xFF\xFE.MP4"},
    {"cut UTF-8 sequence as folder", "\xE2\x82", "MOVG0010.MP4"},
};

// lstat does not follow links, so a dangling symlink still counts as present. The path goes to the
// system as raw bytes, never through a QString.
bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

std::string Bytes(const QString& path) {
    return NativePath(path).toStdString();
}

// Two identical GPS records, so a successful read shows up below as GpsDataSize() == 2 * 32.
fixtures::CameraRecording WithFix() {
    auto r = RecordingAt("2015-06-01 10:00:00");
    r.writeGps = true;
    fixtures::GpsRecord fix;
    fix.latitude = 4807.038;
    fix.longitude = 1131.0;
    fix.flags = 1;
    r.gps = {fix, fix};
    return r;
}

// The fakes are declared before `manager`, so they are built first and destroyed after it, and the
// pointers handed to Init stay valid for the manager's whole life.
struct Library {
    CallLog log;
    FakeGroupList groups{log};
    FakeFileList files{log};
    FakeMainWindow window{log};
    CRecordingManager manager;
    Library() { manager.Init(&groups, &files, window.Instruments(), &window); }
};

TEST(NativeNamesTest, RecordingsAreFoundAndReadByTheirBytes) {
    for (const NameCase& c : kNames) {
        SCOPED_TRACE(c.what);
        TempCard card;
        const std::string relative = c.folder + '/' + c.name;
        card.AddRecording(relative, WithFix());

        Library lib;
        // An empty second argument makes Load scan the whole tree below the root. It returns 1 on
        // success.
        ASSERT_EQ(lib.manager.Load(card.Root(), QString()), 1);
        ASSERT_EQ(lib.manager.Entries().size(), 1u);
        EXPECT_EQ(Bytes(lib.manager.Entries()[0].name), c.name);
        // subdir is relative to the root and ends in '/'; for the Latin-1 case it is
        // "K\xF6ln/\xFF/".
        EXPECT_EQ(Bytes(lib.manager.Entries()[0].subdir), c.folder + '/');
        EXPECT_TRUE(IsSameFile(lib.manager.GetPath(0), PathFromNative(card.Path(relative))));
        ASSERT_EQ(lib.manager.LoadRecordingData(0), 1);
        EXPECT_EQ(lib.manager.GpsDataSize(), 2 * 32u);

        // The player's way of opening one file: folder and name apart.
        Library single;
        // Giving a folder and a single name loads just that file, so this second path must handle
        // the bad bytes as well.
        ASSERT_EQ(single.manager.Load(PathFromNative(card.Path(c.folder)), PathFromNative(c.name)),
                  1);
        ASSERT_EQ(single.manager.Entries().size(), 1u);
        ASSERT_EQ(single.manager.LoadRecordingData(0), 1);
        EXPECT_EQ(single.manager.GpsDataSize(), 2 * 32u);
    }
}

TEST(NativeNamesTest, CopyUnlockAndDeleteKeepTheBytes) {
    for (const NameCase& c : kNames) {
        SCOPED_TRACE(c.what);
        TempCard card;
        // Recordings go under "card" so that the "copy" target is a sibling inside the same
        // temporary card.
        card.AddRecording("card/" + c.folder + '/' + c.name, WithFix());
        Library lib;
        ASSERT_EQ(lib.manager.Load(PathFromNative(card.Path("card")), QString()), 1);
        ASSERT_EQ(lib.manager.Entries().size(), 1u);
        // Ticking group 0 checks it, so every *Checked call below acts on the one entry.
        lib.groups.ticked = {0};

        // The copy keeps the folder layout below the loaded root, as the Exists check on
        // "copy/<folder>/<name>" shows.
        ASSERT_EQ(lib.manager.SaveCheckedTo(PathFromNative(card.Path("copy"))), 1);
        EXPECT_TRUE(Exists(card.Path("copy/" + c.folder + '/' + c.name)));

        ASSERT_EQ(lib.manager.UnlockChecked(), 1);
        std::string unlocked = c.name;
        // Unlocking replaces the fourth byte with '_': MOVG0010.MP4 becomes MOV_0010.MP4, and the
        // entry is renamed in place.
        unlocked[3] = '_';
        const std::string unlockedPath = card.Path("card/" + c.folder + '/' + unlocked);
        EXPECT_TRUE(Exists(unlockedPath));
        EXPECT_EQ(Bytes(lib.manager.Entries()[0].name), unlocked);

        ASSERT_EQ(lib.manager.DeleteChecked(), 1);
        // The delete has to find the file under its new, unlocked name.
        EXPECT_FALSE(Exists(unlockedPath));
        EXPECT_TRUE(lib.manager.Entries().empty());
    }
}

} // namespace
} // namespace kolvex::testing
