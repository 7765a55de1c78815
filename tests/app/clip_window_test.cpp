// The clip export in the real window on the sample card (real libVLC, on
// X): keys I and O mark a range across two recordings of a group and the
// slider shows it, E opens the dialog (in English and in German), the
// export shows its progress and then says where the clip and its record
// are. Screenshots of each step go to <build>/screenshots.
#include "app/clip_export_dialog.h"
#include "app/clip_progress_dialog.h"
#include "app/command_line.h"
#include "app/kolvex_dlg.h"
#include "screen_checks.h"
#include "settings/app_settings.h"
#include "settings/language_table.h"
#include "settings/string_ids.h"
#include "window_test_helpers.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace kolvex::testing {
namespace {

QString Shots() {
    return QStringLiteral(KOLVEX_SCREENSHOT_DIR);
}

// A private copy of the card the test run wrote.
class CardCopy {
public:
    CardCopy() {
        const QString written = QStringLiteral(KOLVEX_SAMPLE_CARD_DIR);
        root = m_dir.path() + "/card";
        ok = QFileInfo::exists(written + "/DCIM") &&
             QProcess::execute(QStringLiteral("cp"), {"-a", written, root}) == 0;
    }
    QString root;
    bool ok = false;

private:
    QTemporaryDir m_dir;
};

// The seconds ffprobe gives for a file's duration; negative when it cannot.
double Duration(const QString& file) {
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of",
                            "default=noprint_wrappers=1:nokey=1", file});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        return -1;
    bool ok = false;
    const double seconds = probe.readAllStandardOutput().trimmed().toDouble(&ok);
    return ok ? seconds : -1;
}

class ClipWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(card.ok) << "no sample card at " << KOLVEX_SAMPLE_CARD_DIR;
        window.OnInitDialog();
        ASSERT_TRUE(window.m_frontPlayer.m_bUsable) << "libVLC is needed here";
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QDir().mkpath(Shots());
    }
    void TearDown() override {
        CAppSettings::GetInstance().SetLanguage(kEnglishIndex);
        window.close();
    }
    int EntryOf(const QString& name) const {
        const auto& entries = window.m_recordings.Entries();
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].name == name)
                return static_cast<int>(i);
        return -1;
    }
    // Plays `name` as a double-click on its row does, pauses it and puts
    // the picture at `ms`.
    void PauseAt(const QString& name, int64_t ms) {
        if (!window.m_recordings.GetCurrentPath().endsWith("/" + name))
            window.OnOpenFile(EntryOf(name));
        // Playing as the window sees it: its first time report arrived (a
        // double-click waits for that; the player's own clock may run a
        // little earlier).
        ASSERT_TRUE(WaitFor(
            [&] {
                return window.m_recordings.GetCurrentPath().endsWith("/" + name) &&
                       window.m_frontPlayer.GetTime() > 0 && !window.m_bOpening;
            },
            15000));
        if (window.m_btnPlay.isChecked())
            window.m_btnPlay.click();
        window.SeekTo(ms);
    }

    CardCopy card;
    // The map plays no part here; without it the players keep time better.
    CKolvexDlg window{CKolvexDlg::Options{false, QString()}};
};

TEST_F(ClipWindowTest, MarkedRangeIsExportedWithProgressAndResult) {
    QString error;
    const int source = SourceForPath(card.root, &error);
    ASSERT_GE(source, 0) << error.toStdString();
    window.OpenSource(source, card.root);

    // I at 08:12:15 in the first recording, O at 08:12:25 in the next one.
    PauseAt("MOVA0010.MP4", 15'000);
    QTest::keyClick(&window, Qt::Key_I);
    EXPECT_EQ(window.m_positionSlider.ClipMarkIn(), 750);
    PauseAt("MOVG0020.MP4", 5'000);
    // The start mark stays with the group while the next recording plays.
    EXPECT_EQ(window.m_positionSlider.ClipMarkIn(), -1);
    QTest::keyClick(&window, Qt::Key_O);
    const int64_t length =
        window.m_recordings.Entries()[static_cast<size_t>(EntryOf("MOVG0020.MP4"))].meta.durationMs;
    const int out = static_cast<int>(5'000 * 1000 / length);
    EXPECT_EQ(window.m_positionSlider.ClipMarkOut(), out);
    // The thumb moves on, off the end's bracket.
    window.SeekTo(15'000);
    QTest::qWait(300);
    const QImage slider = Grab(window.m_positionSlider);
    slider.save(Shots() + "/clip_marks_slider.png");
    Grab(window).save(Shots() + "/clip_marks_window.png");
    // The end's bracket and the band from the left edge up to it, on the screen.
    const int outX = window.m_positionSlider.MarkX(out);
    const QRgb blue = CVideoSlider::ClipMarkColour().rgb();
    const auto near = [](QRgb a, QRgb b, int tolerance) {
        return std::abs(qRed(a) - qRed(b)) <= tolerance &&
               std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
               std::abs(qBlue(a) - qBlue(b)) <= tolerance;
    };
    EXPECT_TRUE(near(slider.pixel(outX, 3), blue, 8));
    const QRgb band = slider.pixel(window.m_positionSlider.MarkX(out / 2), slider.height() - 4);
    EXPECT_GT(qBlue(band), 60);
    EXPECT_GT(qBlue(band), qRed(band) + 30);

    // E: the dialog with the marked range; Export; the progress; the result.
    QString from, to, resultText;
    bool progressSeen = false;
    QTimer steps;
    QObject::connect(&steps, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<CClipExportDialog*>(modal); dialog && from.isEmpty()) {
            from = dialog->findChild<QDateTimeEdit*>("clipFrom")->text();
            to = dialog->findChild<QDateTimeEdit*>("clipTo")->text();
            QTest::qWait(200);
            Grab(*dialog).save(Shots() + "/clip_export_dialog_en.png");
            dialog->findChild<QPushButton*>("clipExportButton")->click();
        } else if (auto* progress = qobject_cast<CClipProgressDialog*>(modal);
                   progress && !progressSeen && progress->Percent() >= 10) {
            progressSeen = true;
            Grab(*progress).save(Shots() + "/clip_export_progress.png");
            Grab(window).save(Shots() + "/clip_export_progress_window.png");
        } else if (auto* box = qobject_cast<QMessageBox*>(modal); box && resultText.isEmpty()) {
            resultText = box->text();
            QTest::qWait(200);
            Grab(*box).save(Shots() + "/clip_export_result.png");
            box->button(QMessageBox::Ok)->click();
        }
    });
    steps.start(50);
    QTest::keyClick(&window, Qt::Key_E);
    steps.stop();

    EXPECT_EQ(from, "08:12:15");
    EXPECT_EQ(to, "08:12:25");
    EXPECT_TRUE(progressSeen);
    const QString clip =
        QDir::homePath() + "/Documents/KOLVEX/Clips/MOVA0010_2026_05_14_08-12-15.mp4";
    EXPECT_TRUE(resultText.contains(clip)) << resultText.toStdString();
    EXPECT_TRUE(resultText.contains(clip + ".json")) << resultText.toStdString();
    ASSERT_TRUE(QFileInfo::exists(clip));
    EXPECT_TRUE(QFileInfo::exists(clip + ".gpx"));
    EXPECT_NEAR(Duration(clip), 10.0, 0.05);

    // The dialog in German.
    ASSERT_TRUE(CAppSettings::GetInstance().SetLanguage(FindLanguageIndex(QStringLiteral("GER"))));
    QString title, exportLabel;
    QObject::connect(&steps, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<CClipExportDialog*>(QApplication::activeModalWidget());
            dialog && title.isEmpty()) {
            title = dialog->windowTitle();
            exportLabel = dialog->findChild<QPushButton*>("clipExportButton")->text();
            QTest::qWait(200);
            Grab(*dialog).save(Shots() + "/clip_export_dialog_de.png");
            dialog->reject();
        }
    });
    steps.start(50);
    QTest::keyClick(&window, Qt::Key_E);
    steps.stop();
    EXPECT_EQ(title, "Clip exportieren");
    EXPECT_EQ(exportLabel, "Exportieren");

    // Another group clears the marks.
    CAppSettings::GetInstance().SetLanguage(kEnglishIndex);
    PauseAt("MOVA0080.MP4", 2'000);
    EXPECT_EQ(window.m_positionSlider.ClipMarkIn(), CVideoSlider::kNoClipMark);
    EXPECT_EQ(window.m_positionSlider.ClipMarkOut(), CVideoSlider::kNoClipMark);
}

} // namespace
} // namespace kolvex::testing

int main(int argc, char** argv) {
    // The window ids handed to libVLC are X11 ids.
    qputenv("QT_QPA_PLATFORM", "xcb");
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    // Settings and the documents folder stay inside the test's own folder.
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("Documents"));
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    QDir::setCurrent(home.path());
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
