// Delete, save as, unlock and KML from the window's buttons: their
// confirmations and messages (answered by the test) and what they do to
// the card's files.
#include "card_fixture.h"
#include "fake_player_window.h"
#include "lists/media_open_dialog.h"
#include "scratch_mount.h"
#include "settings/language_table.h"
#include "settings/string_ids.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace kolvex::testing {
namespace {

// Each test starts from a reset fake, a card holding the one recording MOVA0010.MP4 and a new
// window; the card stays unopened until the test opens it.
class FileCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fake must have loaded before reset() can clear what an earlier test left in it;
        // ASSERT stops the test at once when it did not.
        ASSERT_TRUE(fake().loaded());
        fake().reset();
        card.AddRecording("DCIM/MOVA0010.MP4", "2015-06-01 10:00:00");
        window = std::make_unique<FakePlayerWindow>();
    }
    // Opens the card root as a folder source and checks row 0 of the group list through the
    // model's CheckStateRole, so that the file commands find checked files; exactly one entry is
    // expected after the open.
    void OpenCardAndTickGroup() {
        window->OpenSource(CMediaOpenDialog::kSourceFolder, card.Root());
        ASSERT_EQ(window->m_recordings.Entries().size(), 1u);
        QAbstractItemModel* groups = window->m_groupList.model();
        groups->setData(groups->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    }
    // Full path on the card of the one file that SetUp added, used to check whether it is still
    // there.
    QString Recording() const { return card.Root() + "/DCIM/MOVA0010.MP4"; }

    TempCard card;
    std::unique_ptr<FakePlayerWindow> window;
};

// Nothing is opened here, so every command stops at the empty list and shows exactly one box.
TEST_F(FileCommandsTest, EveryCommandSaysWhenTheListIsEmpty) {
    for (int command : {IDC_DELETE, IDC_SAVE_AS, IDC_UNLOCK, IDC_KML}) {
        // Made inside the loop so that each command's boxes are counted on their own: one box per
        // command is expected, not one in all.
        BoxAnswer answer(QMessageBox::Ok);
        window->OnCommand(command);
        EXPECT_EQ(answer.m_texts.size(), 1) << command;
        EXPECT_EQ(answer.m_text, QStringLiteral("No files in list.")) << command;
    }
}

TEST_F(FileCommandsTest, DeleteAsksFirstAndKeepsTheFileOnCancel) {
    OpenCardAndTickGroup();
    {
        // Cancel answers the confirmation; its text counts 1 recording and 1 file, rear camera
        // files included.
        BoxAnswer answer(QMessageBox::Cancel);
        window->OnCommand(IDC_DELETE);
        EXPECT_EQ(answer.m_text, QStringLiteral("Are you sure to delete the checked files?\n\n"
                                                "This deletes 1 recordings: 1 files, rear camera "
                                                "files included."));
    }
    // After Cancel the file is still on the card and the front frame has stayed idle.
    EXPECT_TRUE(QFile::exists(Recording()));
    EXPECT_TRUE(window->m_frontFrame.Idle());
    // The same command answered with Ok removes the file from the card.
    BoxAnswer answer(QMessageBox::Ok);
    window->OnCommand(IDC_DELETE);
    EXPECT_FALSE(QFile::exists(Recording()));
}

TEST_F(FileCommandsTest, NothingTickedIsSaid) {
    // The folder is opened but no group is ticked, so the unlock command has nothing to work on.
    window->OpenSource(CMediaOpenDialog::kSourceFolder, card.Root());
    BoxAnswer answer(QMessageBox::Ok);
    window->OnCommand(IDC_UNLOCK);
    // startsWith leaves room for more text after the first sentence.
    EXPECT_TRUE(answer.m_text.startsWith(QStringLiteral("No selected files.")))
        << answer.m_text.toStdString();
}

TEST_F(FileCommandsTest, SaveAsCopiesIntoAFolderAndRefusesAMissingOne) {
    OpenCardAndTickGroup();
    QTemporaryDir target;
    // A folder that does not exist is refused with its own message before anything is copied.
    window->m_saveFolder = target.path() + "/missing";
    {
        BoxAnswer answer(QMessageBox::Ok);
        window->OnCommand(IDC_SAVE_AS);
        EXPECT_EQ(answer.m_text, QStringLiteral("Folder is not exist."));
    }
    // With a real folder one message counts 1 of 1 copied; the copy keeps its DCIM/ path relative
    // to the card root and the card keeps its file.
    window->m_saveFolder = target.path();
    BoxAnswer answer(QMessageBox::Ok);
    window->OnCommand(IDC_SAVE_AS);
    EXPECT_EQ(answer.m_texts,
              QStringList{QStringLiteral("1 of 1 files were copied to %1.").arg(target.path())});
    EXPECT_TRUE(QFile::exists(target.path() + "/DCIM/MOVA0010.MP4"))
        << QDir(target.path()).entryList().join(' ').toStdString();
    EXPECT_TRUE(QFile::exists(Recording()));
}

// A target that takes nothing: the window says which file was not copied
// and why, and the card is as it was.
TEST_F(FileCommandsTest, SaveAsIntoAFullOrReadOnlyFolderSaysWhatWasNotCopied) {
    // Each case pairs how the scratch folder is mounted with the reason the message must give.
    struct Case {
        const char* name;
        bool readOnly;
        const char* reason;
    };
    for (const Case& c : {Case{"full", false, "the disk is full"},
                          Case{"read-only", true, "the disk or folder is read-only"}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir target;
        // A 64k mount over the temporary folder, read-only when the case asks; when it cannot be
        // mounted, the case is reported as skipped and the loop goes on to the next case.
        ScratchMount mount(target.path(), "size=64k", c.readOnly);
        if (!mount.Mounted()) {
            std::cout << "[  SKIPPED ] " << c.name << ": " << mount.Error() << "\n";
            continue;
        }
        if (!c.readOnly) {
            // O_CLOEXEC keeps the descriptor out of any child process.
            const int fd = ::open(QFile::encodeName(target.path() + "/filler").constData(),
                                  O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            ASSERT_GE(fd, 0);
            const QByteArray block(4096, 'f');
            // Writes 4096-byte blocks until write returns 0 or -1, so the 64k mount has no room
            // left for the copy.
            while (::write(fd, block.constData(), static_cast<size_t>(block.size())) > 0) {
            }
            ::close(fd);
        }
        QFile recording(Recording());
        ASSERT_TRUE(recording.open(QIODevice::ReadOnly));
        // The recording's bytes are read first so that they can be compared after the failed copy.
        const QByteArray before = recording.readAll();
        recording.close();
        OpenCardAndTickGroup();
        window->m_saveFolder = target.path();
        BoxAnswer answer(QMessageBox::Ok);
        window->OnCommand(IDC_SAVE_AS);
        ASSERT_EQ(answer.m_texts.size(), 1);
        // The count line comes first, then a blank line, then the file name and the case's reason.
        EXPECT_EQ(answer.m_text, QStringLiteral("0 of 1 files were copied to %1.\n\n"
                                                "MOVA0010.MP4 was not copied: %2")
                                     .arg(target.path(), QString::fromUtf8(c.reason)));
        // A copy that fails leaves no partial file in the target.
        EXPECT_FALSE(QFile::exists(target.path() + "/DCIM/MOVA0010.MP4"));
        ASSERT_TRUE(recording.open(QIODevice::ReadOnly));
        // The card's file must be byte for byte what it was before.
        EXPECT_EQ(recording.readAll(), before);
    }
}

// A card whose only recordings cannot be read (empty, random bytes, cut
// short) says so instead of opening with empty lists; a folder without any
// recording name says nothing.
TEST_F(FileCommandsTest, ACardOfDamagedFilesSaysNothingPlayableWasFound) {
    // A second card, holding only damaged files, so the one from SetUp is not in it.
    TempCard damaged;
    damaged.AddFile("DCIM/MOVA0010.MP4", "");
    // 20 bytes that do not form a recording.
    damaged.AddFile("DCIM/MOVA0020.MP4", std::string("\x13\x57\x9b\xdf random bytes", 20));
    QFile recording(Recording());
    ASSERT_TRUE(recording.open(QIODevice::ReadOnly));
    // The first 100 bytes of the good recording: a file that starts right but stops short.
    damaged.AddFile("DCIM/MOVA0030.MP4", recording.read(100).toStdString()); // cut short
    // Has no recording name, so it is not counted among the unreadable files.
    damaged.AddFile("DCIM/notes.txt", "not a recording");
    // A FIFO under a recording name; the expected count of 3 matches the three damaged regular
    // files, so the FIFO is left out of it and the scan must not wait on it.
    ASSERT_EQ(::mkfifo(damaged.Path("DCIM/MOVA0040.MP4").c_str(), 0644), 0);
    {
        BoxAnswer answer(QMessageBox::Ok);
        // The folder opens with empty lists and one message naming the folder and the count.
        window->OpenSource(CMediaOpenDialog::kSourceFolder, damaged.Root());
        EXPECT_TRUE(window->m_recordings.Entries().empty());
        EXPECT_EQ(answer.m_texts,
                  QStringList{QStringLiteral("Nothing playable was found in %1. Files that could "
                                             "not be read: 3.")
                                  .arg(damaged.Root())});
    }
    {
        BoxAnswer answer(QMessageBox::Ok);
        // Opening one cut-short file on its own counts 1 unreadable file.
        window->OpenSource(CMediaOpenDialog::kSourceFile, damaged.Root() + "/DCIM/MOVA0030.MP4");
        EXPECT_EQ(answer.m_texts.size(), 1);
        EXPECT_TRUE(answer.m_text.endsWith(QStringLiteral("could not be read: 1.")));
    }
    // An empty folder holds no recording name, so nothing is said.
    QTemporaryDir plain;
    BoxAnswer answer(QMessageBox::Ok);
    window->OpenSource(CMediaOpenDialog::kSourceFolder, plain.path());
    // Gives queued events 50 ms to run, so that a message shown later would still be counted.
    QTest::qWait(50);
    EXPECT_TRUE(answer.m_texts.isEmpty());
}

// The track goes to Documents/KOLVEX/KML, made when missing; without a
// home folder the window says that it could not write, and writes nowhere.
TEST_F(FileCommandsTest, KmlGoesIntoTheDocumentsFolderOrSaysWhyNot) {
    struct Case {
        const char* name;
        bool homeSet;
        bool documentsExist;
    };
    OpenCardAndTickGroup();
    // Loads the data of entry 0 before any track is written.
    window->m_recordings.LoadRecordingData(0);
    // HOME is kept so that it can be put back after each case.
    const QByteArray oldHome = qgetenv("HOME");
    for (const Case& c :
         {Case{"documents folder there", true, true}, Case{"documents folder missing", true, false},
          Case{"no home folder", false, false}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        if (c.documentsExist)
            QDir(home.path()).mkpath(QStringLiteral("Documents"));
        // The no-home case unsets HOME instead of pointing it at an empty folder.
        if (c.homeSet)
            qputenv("HOME", home.path().toUtf8());
        else
            qunsetenv("HOME");
        BoxAnswer answer(QMessageBox::Ok);
        window->OnCommand(IDC_KML);
        // HOME is put back before the checks, so that a failed ASSERT leaves the process's HOME as
        // it was.
        qputenv("HOME", oldHome);
        ASSERT_EQ(answer.m_texts.size(), 1);
        // The no-home case looks under the temporary home too, where nothing may appear.
        const QStringList written =
            QDir(home.path() + "/Documents/KOLVEX/KML").entryList({QStringLiteral("*.KML")});
        if (c.homeSet) {
            // Success ends with " OK." and leaves exactly one .KML file, whether or not Documents
            // was there first.
            EXPECT_TRUE(answer.m_text.endsWith(QStringLiteral(" OK.")))
                << answer.m_text.toStdString();
            EXPECT_EQ(written.size(), 1);
        } else {
            // String 126 with its %s filled by nothing: the failure message given without a path.
            EXPECT_EQ(answer.m_text, LoadLangString(126).replace(QStringLiteral("%s"), QString()))
                << answer.m_text.toStdString();
            EXPECT_TRUE(written.isEmpty());
            // With no home in front, the path would start at the filesystem root; nothing may be
            // made there.
            EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/Documents/KOLVEX")));
        }
    }
}

// A right-click on the KML button offers KML and GPX; GPX goes beside the
// KML folder, a dismissed menu writes nothing.
TEST_F(FileCommandsTest, TheKmlButtonsMenuAlsoWritesGpx) {
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    // HOME points at an empty temporary folder for the whole test, so that any file written lands
    // there.
    qputenv("HOME", home.path().toUtf8());
    OpenCardAndTickGroup();
    window->m_recordings.SelectFile(0);
    window->m_recordings.LoadRecordingData(0);
    const QPoint at = window->m_btnKml.rect().center();
    // The first request records the menu's two entries; with the fake's default choice nothing is
    // written and no KOLVEX folder appears.
    emit window->m_btnKml.customContextMenuRequested(at);
    EXPECT_EQ(window->m_exportEntries, QStringList({LoadLangString(StringId::TipSaveKml),
                                                    LoadLangString(StringId::TipSaveGpx)}));
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/Documents/KOLVEX"));

    // Choice 1 is the second entry, GPX.
    window->m_exportChoice = 1;
    BoxAnswer answer(QMessageBox::Ok);
    emit window->m_btnKml.customContextMenuRequested(at);
    // HOME is put back before the checks that follow.
    qputenv("HOME", oldHome);
    ASSERT_EQ(answer.m_texts.size(), 1);
    // One message ending ".GPX OK." and exactly one .GPX file in Documents/KOLVEX/GPX, whose
    // content holds a gpx element.
    EXPECT_TRUE(answer.m_text.endsWith(QStringLiteral(".GPX OK."))) << answer.m_text.toStdString();
    const QStringList written =
        QDir(home.path() + "/Documents/KOLVEX/GPX").entryList({QStringLiteral("*.GPX")});
    ASSERT_EQ(written.size(), 1);
    QFile gpx(home.path() + "/Documents/KOLVEX/GPX/" + written[0]);
    ASSERT_TRUE(gpx.open(QIODevice::ReadOnly));
    EXPECT_TRUE(gpx.readAll().contains("<gpx"));
}

} // namespace
} // namespace kolvex::testing
