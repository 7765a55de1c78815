// The clip export's logic in the window: the drive time of a group, the
// range an export proposes, the marks and how the slider takes them, and
// the export dialog's defaults, choices and note. Offscreen, TZ=Europe/Berlin.
#include "app/clip_export_dialog.h"
#include "app/clip_file_name.h"
#include "app/clip_marks.h"
#include "app/clip_timeline.h"

#include <QComboBox>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

namespace kolvex {
namespace {

// Seconds since the epoch of a local time on the sample day, so the value depends on the TZ the
// tests run under.
int64_t Clock(int hour, int minute, int second) {
    return QDateTime(QDate(2026, 5, 14), QTime(hour, minute, second)).toSecsSinceEpoch();
}

// The sample card's morning group as list entries 4..6: two recordings
// with rear files, then one without, after a gap of half a second.
CClipTimeline MorningGroup(bool clock = true, const QString& firstPath = "/card/MOVA0010.MP4") {
    // Each entry gives a name, a length in ms, a clock start in seconds (0 without the clock) and
    // whether it has a rear file. 4 is the first entry's list index. The second recording ends at
    // 08:12:40.5, and the third starts at 08:12:41.
    return CClipTimeline({{"MOVA0010.MP4", 20'000, clock ? Clock(8, 12, 0) : 0, true},
                          {"MOVG0020.MP4", 20'500, clock ? Clock(8, 12, 20) : 0, true},
                          {"MOVA0030.MP4", 20'000, clock ? Clock(8, 12, 41) : 0, false}},
                         4, firstPath);
}

TEST(ClipTimeline, DriveTimeRunsThroughTheRecordingsWithoutTheirGaps) {
    const CClipTimeline group = MorningGroup();
    // 60,500 is 20,000 + 20,500 + 20,000, with the gaps left out.
    EXPECT_EQ(group.LengthMs(), 60'500);
    // Entry 5 starts at drive time 20,000, so 5 s into it is 25,000.
    EXPECT_EQ(group.DriveMs(5, 5'000), 25'000);
    EXPECT_EQ(group.DriveMs(6, 99'000), 60'500); // held within its recording
    // The third recording starts at 20,000 + 20,500 = 40,500, so 40,499 is still in the second,
    // and the very end, 60,500, belongs to the last.
    EXPECT_EQ(group.IndexAt(40'499), 1);
    EXPECT_EQ(group.IndexAt(40'500), 2);
    EXPECT_EQ(group.IndexAt(60'500), 2);
    // The camera's clock: each recording from its own start.
    EXPECT_EQ(group.ClockMsAt(45'000), Clock(8, 12, 45) * 1000 + 500);
    EXPECT_EQ(group.DriveMsAtClock(Clock(8, 12, 25) * 1000), 25'000);
    // Between two recordings: the later one's start; outside: nothing.
    EXPECT_EQ(group.DriveMsAtClock(Clock(8, 12, 40) * 1000 + 800), 40'500);
    EXPECT_FALSE(group.DriveMsAtClock(Clock(8, 11, 59) * 1000).has_value());
    EXPECT_FALSE(group.DriveMsAtClock(Clock(8, 13, 2) * 1000).has_value());
    EXPECT_FALSE(MorningGroup(false).DriveMsAtClock(Clock(8, 12, 25) * 1000).has_value());
    // Rear files within a range.
    EXPECT_TRUE(group.HasRearBetween(35'000, 45'000));
    // The third recording has no rear file, so 40,500..60,500 has none, while 35,000..45,000
    // reaches back into the second recording.
    EXPECT_FALSE(group.HasRearBetween(40'500, 60'500));
}

TEST(ClipTimeline, TheProposedRangeFollowsTheMarksOrThePosition) {
    struct Case {
        const char* what;
        int64_t length, position;
        std::optional<int64_t> in, out;
        int64_t from, to;
    };
    const std::optional<int64_t> none;
    // Without marks, the range is 30 s either side of the position, shifted to stay inside the
    // group; for example, 10,000 of 120,000 gives 0..40,000. With one mark, a position on the
    // wrong side of it, or as close as 5,400 after a start at 5,000, gives 30 s from the mark
    // instead. A mark at the group's edge gives 30 s inward.
    const Case cases[] = {
        {"30 s either side", 120'000, 60'000, none, none, 30'000, 90'000},
        {"held at the group's start", 120'000, 10'000, none, none, 0, 40'000},
        {"held at the group's end", 120'000, 110'000, none, none, 80'000, 120'000},
        {"a group shorter than the margins", 8'000, 4'000, none, none, 0, 8'000},
        {"both marks", 120'000, 100'000, 5'000, 12'000, 5'000, 12'000},
        {"start mark, position after it", 120'000, 20'000, 5'000, none, 5'000, 20'000},
        {"start mark, position just past it", 120'000, 5'400, 5'000, none, 5'000, 35'000},
        {"start mark, position before it", 120'000, 2'000, 5'000, none, 5'000, 35'000},
        {"end mark, position before it", 120'000, 20'000, none, 40'000, 20'000, 40'000},
        {"end mark, position after it", 120'000, 45'000, none, 40'000, 10'000, 40'000},
        {"start mark at the group's end", 60'000, 60'000, 60'000, none, 30'000, 60'000},
        {"end mark at the group's start", 60'000, 0, none, 0, 0, 30'000},
    };
    for (const Case& c : cases) {
        const auto [from, to] = DefaultClipRange(c.length, c.position, c.in, c.out);
        EXPECT_EQ(from, c.from) << c.what;
        EXPECT_EQ(to, c.to) << c.what;
    }
}

TEST(ClipMarks, MarksStayOneRangeOfOneGroup) {
    const CClipTimeline group = MorningGroup();
    CClipMarks marks;
    marks.SetIn(group, 4, 15'000);
    // 5 s into entry 5 is stored as drive time 20,000 + 5,000 = 25,000.
    marks.SetOut(group, 5, 5'000);
    EXPECT_EQ(marks.In(), 15'000);
    EXPECT_EQ(marks.Out(), 25'000);

    // On the slider of each recording: inside, or to one side of it.
    constexpr int kNone = -5000;
    using Pair = std::pair<int, int>;
    // On entry 4's slider, 15,000 of 20,000 gives 750. The end lies past that recording, so it
    // shows as 1001, while -1 means an earlier recording and the kNone passed in means no mark.
    EXPECT_EQ(marks.SliderPositions(group, 4, kNone), Pair(750, 1001));
    // 5,000 of the second recording's 20,500 ms gives 243, truncated from 243.9.
    EXPECT_EQ(marks.SliderPositions(group, 5, kNone), Pair(-1, 243));
    EXPECT_EQ(marks.SliderPositions(group, 6, kNone), Pair(-1, -1));

    // A start after the end drops the end, and the other way round.
    marks.SetIn(group, 6, 1'000);
    EXPECT_EQ(marks.In(), 41'500);
    EXPECT_FALSE(marks.Out().has_value());
    // 50 is 1,000 of 20,000 on that slider, and the missing end shows as kNone.
    EXPECT_EQ(marks.SliderPositions(group, 6, kNone), Pair(50, kNone));
    // An end at 0 lies before the start at 41,500, so this time the start is dropped.
    marks.SetOut(group, 4, 0);
    EXPECT_FALSE(marks.In().has_value());
    EXPECT_EQ(marks.Out(), 0);

    // A mark in another group starts afresh there.
    const CClipTimeline other({{"MOVA0080.MP4", 20'000, Clock(12, 30, 0), false}}, 7,
                              "/card/MOVA0080.MP4");
    // A start in the other group (index 7) replaces this group's marks, so the morning group's
    // sliders then show neither mark.
    marks.SetIn(group, 4, 1'000);
    marks.SetIn(other, 7, 3'000);
    EXPECT_EQ(marks.In(), 3'000);
    EXPECT_FALSE(marks.Out().has_value());
    EXPECT_EQ(marks.SliderPositions(group, 4, kNone), Pair(kNone, kNone));
}

TEST(ClipMarks, AnotherGroupOrAnotherLoadClearsThem) {
    struct Case {
        const char* what;
        CClipTimeline shown;
        bool kept;
    };
    // Marks survive only for the same group of the same load. The same index with another first
    // path, another group, or an empty timeline all clear them.
    const Case cases[] = {
        {"the same group", MorningGroup(), true},
        {"the same index of another load", MorningGroup(true, "/other/MOVA0010.MP4"), false},
        {"another group", CClipTimeline({{"MOVA0080.MP4", 20'000, 0, false}}, 7, "/card/x"), false},
        {"nothing shown", CClipTimeline(), false},
    };
    for (const Case& c : cases) {
        CClipMarks marks;
        marks.SetIn(MorningGroup(), 4, 1'000);
        marks.SetOut(MorningGroup(), 5, 1'000);
        marks.KeepFor(c.shown);
        EXPECT_EQ(marks.Any(), c.kept) << c.what;
    }
}

// 45,000 is 4,500 ms into the third recording, which started at 08:12:41, so the name takes that
// recording and the time 08-12-45.
TEST(ClipFileName, TheRecordingAndTheCameraTimeOfTheStart) {
    EXPECT_EQ(DefaultClipFileName(MorningGroup(), 15'000).toStdString(),
              "MOVA0010_2026_05_14_08-12-15.mp4");
    EXPECT_EQ(DefaultClipFileName(MorningGroup(), 45'000).toStdString(),
              "MOVA0030_2026_05_14_08-12-45.mp4");
    // Without the camera's clock: the time into that recording.
    EXPECT_EQ(DefaultClipFileName(MorningGroup(false), 25'000).toStdString(), "MOVG0020_00-05.mp4");
}

// ClipsFolder follows HOME at each call: a set HOME gives a path under it, and an unset one gives
// an empty string. The old HOME is put back at the end.
TEST(ClipFileName, TheDocumentsFolderOrNone) {
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", "/home/driver");
    EXPECT_TRUE(ClipsFolder().endsWith("/KOLVEX/Clips")) << ClipsFolder().toStdString();
    EXPECT_TRUE(ClipsFolder().startsWith("/home/driver/")) << ClipsFolder().toStdString();
    qunsetenv("HOME");
    EXPECT_TRUE(ClipsFolder().isEmpty());
    qputenv("HOME", home);
}

// Setup builds the dialog's input from the morning group with /clips as its folder. Shown reads
// the text of the named time edit.
class ClipExportDialogTest : public ::testing::Test {
protected:
    static ClipExportSetup Setup(int64_t position, std::optional<int64_t> in = {},
                                 std::optional<int64_t> out = {}, bool clock = true) {
        ClipExportSetup setup;
        setup.timeline = MorningGroup(clock);
        setup.positionMs = position;
        setup.markIn = in;
        setup.markOut = out;
        setup.folder = QStringLiteral("/clips");
        return setup;
    }
    static QString Shown(CClipExportDialog& dialog, const char* edit) {
        return dialog.findChild<QDateTimeEdit*>(edit)->text();
    }
    static QPushButton* ExportButton(CClipExportDialog& dialog) {
        return dialog.findChild<QPushButton*>("clipExportButton");
    }
};

TEST_F(ClipExportDialogTest, TheRangeComesFromThePositionOrTheMarks) {
    // 30 s either side of 08:12:30 reaches into the third recording, whose
    // clock starts after a gap.
    CClipExportDialog around(nullptr, Setup(30'000));
    // 30,000 ± 30 s gives 0..60,000. 60,000 is 19,500 ms into the third recording, which started
    // at 08:12:41, so the end reads 08:13:00.
    EXPECT_EQ(around.FromMs(), 0);
    EXPECT_EQ(around.ToMs(), 60'000);
    EXPECT_EQ(Shown(around, "clipFrom"), "08:12:00");
    EXPECT_EQ(Shown(around, "clipTo"), "08:13:00");

    CClipExportDialog marked(nullptr, Setup(50'000, 15'000, 25'000));
    EXPECT_EQ(marked.FromMs(), 15'000);
    EXPECT_EQ(marked.ToMs(), 25'000);
    EXPECT_EQ(Shown(marked, "clipFrom"), "08:12:15");
    EXPECT_EQ(Shown(marked, "clipTo"), "08:12:25");
    // The 10 s from 15,000 to 25,000 shows as 00:10.
    EXPECT_TRUE(marked.findChild<QLabel*>("clipLength")->text().contains("00:10"));

    // Without the camera's clock the edits count from the group's start.
    CClipExportDialog unclocked(nullptr, Setup(50'000, 15'000, 25'000, false));
    EXPECT_EQ(Shown(unclocked, "clipFrom"), "00:00:15");
    EXPECT_EQ(Shown(unclocked, "clipTo"), "00:00:25");
}

TEST_F(ClipExportDialogTest, AnEditedTimeIsTakenOnTheCamerasClock) {
    CClipExportDialog dialog(nullptr, Setup(50'000, 15'000, 25'000));
    auto* to = dialog.findChild<QDateTimeEdit*>("clipTo");
    to->setDateTime(QDateTime(QDate(2026, 5, 14), QTime(8, 12, 45)));
    // 08:12:45 is 4 s after the third recording's 08:12:41 start, so the drive time is 40,500 +
    // 4,000.
    EXPECT_EQ(dialog.ToMs(), 44'500); // 4 s into the third recording
    EXPECT_EQ(dialog.Choice().toMs, 44'500);

    // An end before the start: said, and Export refuses.
    to->setDateTime(QDateTime(QDate(2026, 5, 14), QTime(8, 12, 10)));
    EXPECT_FALSE(dialog.CanExport());
    EXPECT_FALSE(ExportButton(dialog)->isEnabled());
    EXPECT_FALSE(dialog.findChild<QLabel*>("clipProblem")->text().isEmpty());
    QTest::mouseClick(ExportButton(dialog), Qt::LeftButton);
    // Clicking a disabled button does not accept the dialog, so its result stays Rejected.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // A valid range enables Export again and clears the problem text.
    dialog.SetRange(10'000, 12'000);
    EXPECT_TRUE(ExportButton(dialog)->isEnabled());
    EXPECT_TRUE(dialog.findChild<QLabel*>("clipProblem")->text().isEmpty());
}

TEST_F(ClipExportDialogTest, RearLayoutsOnlyWhereTheRangeHasARearFile) {
    // 42,000..55,000 lies within the third recording, which has no rear file, so both rear items
    // are disabled in the combo's model.
    CClipExportDialog dialog(nullptr, Setup(50'000, 42'000, 55'000)); // the third recording only
    auto* layout = dialog.findChild<QComboBox*>("clipLayout");
    auto* model = qobject_cast<QStandardItemModel*>(layout->model());
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(dialog.LayoutAllowed(ClipLayout::Front));
    for (ClipLayout rear : {ClipLayout::SideBySide, ClipLayout::RearInset}) {
        EXPECT_FALSE(dialog.LayoutAllowed(rear));
        EXPECT_FALSE(model->item(layout->findData(static_cast<int>(rear)))->isEnabled());
    }
    // Asking for a layout that is not allowed leaves the choice at Front.
    dialog.SetLayout(ClipLayout::SideBySide);
    EXPECT_EQ(dialog.Choice().layout, ClipLayout::Front);

    // A range that reaches back into the second recording may use its rear.
    dialog.SetRange(35'000, 55'000);
    EXPECT_TRUE(
        model->item(layout->findData(static_cast<int>(ClipLayout::RearInset)))->isEnabled());
    dialog.SetLayout(ClipLayout::RearInset);
    EXPECT_EQ(dialog.Choice().layout, ClipLayout::RearInset);
    // ... and leaving it again falls back to the front alone.
    dialog.SetRange(45'000, 55'000);
    EXPECT_EQ(dialog.Choice().layout, ClipLayout::Front);
}

TEST_F(ClipExportDialogTest, TheFileNameFollowsTheStartUntilTheUserWritesOne) {
    CClipExportDialog dialog(nullptr, Setup(50'000, 15'000, 25'000));
    EXPECT_EQ(dialog.TargetText().toStdString(), "/clips/MOVA0010_2026_05_14_08-12-15.mp4");
    // While the field is untouched, each new start renames the proposal. 25,000 is 5 s into the
    // second recording, which started at 08:12:20.
    dialog.SetRange(25'000, 30'000);
    EXPECT_EQ(dialog.TargetText().toStdString(), "/clips/MOVG0020_2026_05_14_08-12-25.mp4");

    auto* file = dialog.findChild<QLineEdit*>("clipFile");
    file->clear();
    QTest::keyClicks(file, "/tmp/braking");
    // A typed name is kept through range changes, and Choice adds .mp4 to it.
    dialog.SetRange(15'000, 30'000);
    EXPECT_EQ(dialog.TargetText().toStdString(), "/tmp/braking");
    EXPECT_EQ(dialog.Choice().target.toStdString(), "/tmp/braking.mp4"); // the format's extension

    // An empty name cannot be exported.
    file->clear();
    // A name made of a single space counts as empty.
    QTest::keyClicks(file, " ");
    EXPECT_FALSE(ExportButton(dialog)->isEnabled());
}

TEST_F(ClipExportDialogTest, TheNoteSaysWhenTheClipIsCutWithoutReEncoding) {
    CClipExportDialog dialog(nullptr, Setup(15'000));
    struct Case {
        bool overlay;
        ClipLayout layout;
        bool cut;
    };
    const Case cases[] = {
        {true, ClipLayout::Front, false},
        {false, ClipLayout::Front, true},
        {false, ClipLayout::SideBySide, false},
        {true, ClipLayout::RearInset, false},
    };
    // One dialog is reused for every case. Only the front camera without the overlay is cut
    // without re-encoding, and every other combination is encoded as H.264.
    for (const Case& c : cases) {
        dialog.SetOverlay(c.overlay);
        dialog.SetLayout(c.layout);
        EXPECT_EQ(dialog.CutsWithoutEncoding(), c.cut);
        EXPECT_EQ(dialog.NoteText().contains("without re-encoding"), c.cut)
            << dialog.NoteText().toStdString();
        EXPECT_EQ(dialog.NoteText().contains("H.264"), !c.cut) << dialog.NoteText().toStdString();
    }
    // The overlay is on unless the user turns it off.
    EXPECT_TRUE(CClipExportDialog(nullptr, Setup(15'000)).Choice().overlay);
}

} // namespace
} // namespace kolvex
