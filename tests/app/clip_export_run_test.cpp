// The clip export from the window on the sample card, with the real clip
// writer: it runs off the window's thread with its progress, Cancel and a
// full disk leave no file, and an export through the window's command
// writes the clip and its record where the window says. Offscreen.
#include "app/clip_export.h"
#include "app/clip_export_dialog.h"
#include "app/clip_progress_dialog.h"
#include "controls/video_slider.h"
#include "formats/native_path.h"
#include "library/recording_manager.h"
#include "playback/clip/clip_plan.h"
#include "scratch_mount.h"
#include "window_test_helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <thread>

namespace kolvex::testing {
namespace {

// The sample card's folder comes from the build's KOLVEX_SAMPLE_CARD_DIR definition, and SetUp
// stops each test when that folder has no DCIM folder.
QString Card() {
    return QStringLiteral(KOLVEX_SAMPLE_CARD_DIR);
}

// Every name in a folder, hidden ones (the writer's temporary file) too.
QStringList Names(const QString& folder) {
    // NoDotAndDotDot keeps . and .. out, so an untouched folder gives an empty list, which the
    // isEmpty checks below rely on.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Each test gets its own manager, loaded from the sample card, and its own temporary output
// folder, which is removed with the fixture.
class ClipExportRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QFileInfo::exists(Card() + "/DCIM"))
            << "no sample card at " << Card().toStdString();
        ASSERT_TRUE(m_manager.Load(Card(), QString()));
    }
    // A linear search of the manager's entries by file name. It returns -1 when no entry has that
    // name, and Request passes that on to PlanClip unchanged.
    int Entry(const char* name) const {
        const auto& entries = m_manager.Entries();
        for (size_t e = 0; e < entries.size(); ++e)
            if (entries[e].name == QLatin1String(name))
                return static_cast<int>(e);
        return -1;
    }
    // Plans the parts with PlanClip from the named recording's entry and the range in ms. An empty
    // plan fails the test through EXPECT_FALSE with PlanClip's error text, but the request is
    // still returned and the test goes on.
    ClipRequest Request(const char* recording, int64_t fromMs, int64_t toMs, ClipLayout layout,
                        bool overlay, const QString& target) {
        ClipRequest request;
        QString error;
        request.parts = PlanClip(m_manager, Entry(recording), fromMs, toMs, error);
        EXPECT_FALSE(request.parts.empty()) << error.toStdString();
        request.layout = layout;
        request.overlay = overlay;
        request.target = NativePath(target).toStdString();
        return request;
    }

    CRecordingManager m_manager;
    QTemporaryDir m_out;
};

TEST_F(ClipExportRunTest, ExportRunsOffTheWindowsThreadAndCancelLeavesNoFile) {
    // Both cameras with the overlay across two recordings: long enough to
    // cancel halfway.
    const QString target = m_out.path() + "/clip.mp4";
    const ClipRequest request =
        Request("MOVA0010.MP4", 0, 40'000, ClipLayout::SideBySide, true, target);
    // The dialog exists before Run starts, so the timer's lambda can read its Percent and
    // TimeLeftText while the job runs.
    CClipProgressDialog dialog(nullptr, target);

    // The window's thread goes on answering: a timer ticks meanwhile, and
    // cancels once the dialog shows progress and the time left.
    int ticks = 0, percentSeen = 0;
    QString leftSeen;
    QTimer watch;
    // Everything is captured by reference. The counters are written on the window's thread, where
    // the timer fires, and are read only after Run has returned.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        ++ticks;
        percentSeen = std::max(percentSeen, dialog.Percent());
        if (!dialog.TimeLeftText().isEmpty())
            leftSeen = dialog.TimeLeftText();
        // Cancel is clicked only once at least 5 percent shows and some time-left text has been
        // seen, so the later checks on both can hold. Later ticks may click again until Run
        // returns.
        if (dialog.Percent() >= 5 && !leftSeen.isEmpty())
            QTest::mouseClick(dialog.findChild<QPushButton*>("clipProgressCancel"), Qt::LeftButton);
    });
    // The period is 20 ms, so the check for at least 10 ticks means Run kept the event loop
    // turning for roughly 200 ms or more.
    watch.start(20);
    const std::thread::id windowThread = std::this_thread::get_id();
    // jobThread starts equal to the window's thread, so the EXPECT_NE below also fails if the job
    // never ran.
    std::thread::id jobThread = windowThread;
    bool shownWhileRunning = false;
    const ClipExportOutcome outcome =
        dialog.Run([&](const ClipProgressCallback& progress, const std::atomic<bool>* cancel) {
            jobThread = std::this_thread::get_id();
            return WriteClipAndRecord(request, progress, cancel);
        });
    // percentSeen is the highest Percent any tick saw while Run was going.
    shownWhileRunning = percentSeen > 0;
    watch.stop();

    EXPECT_NE(jobThread, windowThread);
    EXPECT_TRUE(shownWhileRunning);
    EXPECT_GE(ticks, 10);
    EXPECT_TRUE(leftSeen.contains("left")) << leftSeen.toStdString();
    EXPECT_TRUE(outcome.clip.cancelled);
    EXPECT_FALSE(outcome.clip.written);
    EXPECT_TRUE(Names(m_out.path()).isEmpty()) << Names(m_out.path()).join(", ").toStdString();
    // written starts true, so the check that ClipOutcomeText sets it to false cannot pass on its
    // initial value.
    bool written = true;
    EXPECT_EQ(ClipOutcomeText(outcome, target, written).toStdString(),
              "The export was cancelled; no clip was written.");
    EXPECT_FALSE(written);
    // The dialog is expected to have closed itself by the time Run returns.
    EXPECT_FALSE(dialog.isVisible());
}

// A 256k file system mounted on a folder of the output directory runs out of space during a 10 s
// clip with the overlay. Where no such mount can be made, the test is skipped rather than failed.
TEST_F(ClipExportRunTest, AFullDiskIsSaidAndLeavesNoFile) {
    const QString folder = m_out.path() + "/small";
    QDir().mkpath(folder);
    ScratchMount disk(folder, "size=256k");
    if (!disk.Mounted())
        GTEST_SKIP() << "cannot mount a small file system here: " << disk.Error();
    const QString target = folder + "/clip.mp4";
    CClipProgressDialog dialog(nullptr, target);
    const ClipRequest request =
        Request("MOVA0010.MP4", 2'000, 12'000, ClipLayout::Front, true, target);
    const ClipExportOutcome outcome =
        dialog.Run([&](const ClipProgressCallback& progress, const std::atomic<bool>* cancel) {
            return WriteClipAndRecord(request, progress, cancel);
        });
    bool written = true;
    const QString text = ClipOutcomeText(outcome, target, written);
    EXPECT_FALSE(written);
    EXPECT_TRUE(text.startsWith("The clip was not written: ")) << text.toStdString();
    // The system's own words for a full disk are expected inside the reason that ClipOutcomeText
    // reports.
    EXPECT_TRUE(text.contains("No space left on device")) << text.toStdString();
    EXPECT_TRUE(Names(folder).isEmpty()) << Names(folder).join(", ").toStdString();
}

// The window's command with the dialog answered by the test.
class AnsweredExport : public CClipExport {
public:
    using CClipExport::CClipExport;
    std::function<bool(CClipExportDialog&)> answer;
    int asked = 0;

protected:
    // Stands in for showing the dialog: each showing is counted in asked, and the test's answer
    // decides the result, with false meaning the user gave up.
    bool ExecDialog(CClipExportDialog& dialog) override {
        ++asked;
        return answer(dialog);
    }
};

TEST_F(ClipExportRunTest, TheWindowsExportWritesTheMarkedRangeIntoTheDocuments) {
    QTemporaryDir home;
    // HOME points at a temporary folder, so the proposed clips folder lands there. It is restored
    // right after Export and before the checks.
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    CVideoSlider slider;
    // With a 0..1000 range, a start 18 s into a 20 s recording lands at 900, which is 18/20 of
    // 1000.
    slider.setRange(0, 1000);
    AnsweredExport exporter(nullptr, m_manager, slider);

    // From 18 s into the first recording to 3 s into the next one.
    exporter.MarkIn(Entry("MOVA0010.MP4"), 18'000);
    EXPECT_EQ(slider.ClipMarkIn(), 900);
    // Only the start is set, so the end shows the slider's kNoClipMark.
    EXPECT_EQ(slider.ClipMarkOut(), CVideoSlider::kNoClipMark);
    exporter.MarkOut(Entry("MOVG0020.MP4"), 3'000);
    EXPECT_EQ(slider.ClipMarkIn(), -1); // in the recording before
    EXPECT_NEAR(slider.ClipMarkOut(), 150, 2);

    QString proposed;
    exporter.answer = [&](CClipExportDialog& dialog) {
        proposed = dialog.TargetText();
        dialog.SetOverlay(false); // the front alone: cut without re-encoding
        return true;
    };
    // ok answers the result message with OK, and its m_text is checked below for the paths that
    // were written.
    BoxAnswer ok(QMessageBox::Ok);
    // Export is called from the second recording at 1 s, but the marks set the range. The callback
    // answers true; the last test expects it not to be reached when the target is refused.
    exporter.Export(Entry("MOVG0020.MP4"), 1'000, true, [](const QString&) { return true; });
    qputenv("HOME", oldHome);

    // The expected name is the first recording's name plus the camera time of the 18 s start,
    // inside Documents/KOLVEX/Clips under the temporary HOME.
    const QString clip = home.path() + "/Documents/KOLVEX/Clips/MOVA0010_2026_05_14_08-12-18.mp4";
    EXPECT_EQ(proposed, clip);
    EXPECT_TRUE(QFileInfo::exists(clip)) << ok.m_text.toStdString();
    EXPECT_TRUE(QFileInfo::exists(clip + ".json"));
    EXPECT_TRUE(QFileInfo::exists(clip + ".gpx"));
    EXPECT_TRUE(ok.m_text.contains(clip)) << ok.m_text.toStdString();
    EXPECT_TRUE(ok.m_text.contains(clip + ".json")) << ok.m_text.toStdString();
    // The record names both recordings of the range.
    QFile record(clip + ".json");
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    const QByteArray json = record.readAll();
    EXPECT_TRUE(json.contains("MOVA0010.MP4"));
    EXPECT_TRUE(json.contains("MOVG0020.MP4"));
}

TEST_F(ClipExportRunTest, ARecordingAsTheTargetIsRefusedAndTheDialogComesBack) {
    // The card's own copy: should the refusal fail, no shared file suffers.
    QTemporaryDir scratch;
    const QString card = scratch.path() + "/card";
    // The card is copied, so a refusal that failed would overwrite the copy. cp -a keeps the
    // files' attributes.
    ASSERT_EQ(QProcess::execute("cp", {"-a", Card(), card}), 0);
    CRecordingManager manager;
    ASSERT_TRUE(manager.Load(card, QString()));
    int entry = -1;
    for (size_t e = 0; e < manager.Entries().size(); ++e)
        if (manager.Entries()[e].name == QLatin1String("MOVA0010.MP4"))
            entry = static_cast<int>(e);
    const QString recording = manager.GetPath(entry);
    // These are the recording's bytes before the attempt. An empty read fails the test, because
    // equality afterwards would then prove nothing.
    const QByteArray before = [&] {
        QFile file(recording);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_FALSE(before.isEmpty());

    CVideoSlider slider;
    AnsweredExport exporter(nullptr, manager, slider);
    bool confirmAsked = false;
    // asked is already 1 on the first call, since ExecDialog counts before it answers. That first
    // showing types the recording's own path as the target.
    exporter.answer = [&](CClipExportDialog& dialog) {
        if (exporter.asked > 1)
            return false; // the user gives up at the second showing
        auto* file = dialog.findChild<QLineEdit*>("clipFile");
        file->clear();
        QTest::keyClicks(file, recording);
        return true;
    };
    BoxAnswer ok(QMessageBox::Ok);
    exporter.Export(entry, 5'000, true, [&](const QString&) {
        confirmAsked = true;
        return true;
    });
    // There are two showings: the refused target brings the dialog back, and the second answer
    // gives up, so the confirmation callback is never reached.
    EXPECT_EQ(exporter.asked, 2);
    EXPECT_FALSE(confirmAsked);
    EXPECT_TRUE(ok.m_text.contains("cannot replace one of the recordings"))
        << ok.m_text.toStdString();
    QFile file(recording);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Byte-for-byte equality with the earlier read shows that the recording was left untouched.
    EXPECT_EQ(file.readAll(), before);
}

} // namespace
} // namespace kolvex::testing
