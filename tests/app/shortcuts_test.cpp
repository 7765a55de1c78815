// The window's keys, drops and keyboard reach, against the libVLC stand-in:
// each key does what its button does, through the same handler; keys stay
// with a list or a dialog that has the focus.
#include "app/info_panel.h"
#include "app/kolvex_dlg.h"
#include "card_fixture.h"
#include "fake_player_window.h"
#include "lists/media_open_dialog.h"
#include "settings/app_settings.h"
#include "settings/language_table.h"
#include "settings/string_ids.h"

#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace kolvex::testing {
namespace {

class ShortcutsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fake().loaded());
        fake().reset();
        // Ten minutes each, one after another.
        card.AddRecording("DCIM/CAMF/MOVA0010.MP4", "2015-06-01 10:00:00", 600'000);
        card.AddRecording("DCIM/CAMF/MOVA0020.MP4", "2015-06-01 10:10:00", 600'000);
        card.AddRecording("DCIM/CAMF/MOVA0030.MP4", "2015-06-01 10:20:00", 600'000);
        window = std::make_unique<FakePlayerWindow>();
        window->show();
    }
    // The language is one setting shared by the whole program; the F1 test switches it to German,
    // so every test puts English back for the next one.
    void TearDown() override { CAppSettings::GetInstance().SetLanguage(kEnglishIndex); }
    void OpenCard() {
        window->OpenSource(CMediaOpenDialog::kSourceFolder, card.Root());
        ASSERT_EQ(window->m_recordings.Entries().size(), 3u);
        ASSERT_TRUE(WaitFor([&] { return window->m_nDeferredOpenCountdown == 0; }, 3000));
        // The picture at 100 s (of ten minutes).
        fake().setTimes(600'000, 100'000);
    }
    // Sends a press and a release to the target widget, so the key reaches whatever handler that
    // widget or its parents run.
    void Key(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(target, key, modifiers);
    }

    TempCard card;
    std::unique_ptr<FakePlayerWindow> window;
};

// Plain arrows move 5 s and Shift+arrows 60 s from the picture at 100 s: Right gives 105 000 and
// Shift+Left gives 40 000. The position slider follows at once, in thousandths of the recording:
// 105 000 * 1000 / 600 000 = 175.
TEST_F(ShortcutsTest, SeekKeysMoveThePendingSeekFromThePicture) {
    OpenCard();
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int64_t expected;
    };
    const Case cases[] = {
        {Qt::Key_Right, Qt::NoModifier, 105'000},
        {Qt::Key_Left, Qt::NoModifier, 95'000},
        {Qt::Key_Right, Qt::ShiftModifier, 160'000},
        {Qt::Key_Left, Qt::ShiftModifier, 40'000},
    };
    for (const Case& c : cases) {
        // Cleared before every case, so each one starts from the picture and not from the previous
        // case's target.
        window->Playback().ClearPendingSeek();
        Key(window.get(), c.key, c.modifiers);
        EXPECT_EQ(window->Playback().PendingSeek(), c.expected) << c.key << " " << c.modifiers;
        EXPECT_EQ(window->m_positionSlider.value(), c.expected * 1000 / 600'000);
    }
    // Repeated presses add up from the pending target, within the recording.
    window->Playback().ClearPendingSeek();
    // From 100 s, three steps of -60 s give 40 000, then -20 000, which stays at 0.
    for (int i = 0; i < 3; ++i)
        Key(window.get(), Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(window->Playback().PendingSeek(), 0);
    // Twelve steps of +60 s from 0 would reach 720 000; the target stops at 599 999, one below the
    // 600 000 length.
    for (int i = 0; i < 12; ++i)
        Key(window.get(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(window->Playback().PendingSeek(), 599'999);
    // The seek tick hands it to both players.
    ASSERT_TRUE(WaitFor([&] { return !window->Playback().PendingSeek(); }, 2000));
    EXPECT_NE(fake().log().find("libvlc_media_player_set_time(P1,599999)"), std::string::npos);
    EXPECT_NE(fake().log().find("libvlc_media_player_set_time(P2,599999)"), std::string::npos);
}

// Each case reads some state before and after its key, and the key counts as working only if that
// value changed. Up then Down, + then -, and Page Down then Page Up undo each other, which the
// volume check after the loop relies on.
TEST_F(ShortcutsTest, EachKeyDoesWhatItsButtonDoes) {
    OpenCard();
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::function<int()> state; // changes exactly when the key worked
    };
    const Case cases[] = {
        {"Space: play/pause", Qt::Key_Space, Qt::NoModifier,
         [&] { return window->m_btnPlay.isChecked() ? 1 : 0; }},
        {"Up: louder", Qt::Key_Up, Qt::NoModifier, [&] { return window->m_volumeSlider.value(); }},
        {"Down: quieter", Qt::Key_Down, Qt::NoModifier,
         [&] { return window->m_volumeSlider.value(); }},
        {"M: mute", Qt::Key_M, Qt::NoModifier,
         [&] { return window->m_btnMute.isChecked() ? 1 : 0; }},
        {"+: faster", Qt::Key_Plus, Qt::NoModifier, [&] { return window->Playback().RateIndex(); }},
        {"-: slower", Qt::Key_Minus, Qt::NoModifier,
         [&] { return window->Playback().RateIndex(); }},
        {"Page Down: next", Qt::Key_PageDown, Qt::NoModifier,
         [&] { return window->m_recordings.CurrentFile(); }},
        {"Page Up: previous", Qt::Key_PageUp, Qt::NoModifier,
         [&] { return window->m_recordings.CurrentFile(); }},
    };
    // A middle value, so that both Up and Down have room to change it; the loop must leave it back
    // at 50.
    window->m_volumeSlider.setValue(50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->m_bOpening = false; // as after the first time report
        const int before = c.state();
        Key(window.get(), c.key, c.modifiers);
        // A recording opens once the players have let go of the last one.
        ASSERT_TRUE(WaitFor([&] { return !window->Playback().WaitsForStop(); }));
        EXPECT_NE(c.state(), before);
    }
    EXPECT_EQ(window->m_volumeSlider.value(), 50);
    EXPECT_NE(fake().log().find("libvlc_audio_set_volume(P1,110)"), std::string::npos);
    EXPECT_NE(fake().log().find("libvlc_audio_set_mute(P1,1)"), std::string::npos);
}

// Escape is pressed before anything is open. F then makes the front video (number 1) full screen
// and Escape leaves it. Two F presses in a row end where they began.
TEST_F(ShortcutsTest, FullScreenOfTheFrontVideoAndEscapeBack) {
    Key(window.get(), Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible()) << "Escape does nothing outside full screen";
    OpenCard();
    Key(window.get(), Qt::Key_F);
    EXPECT_EQ(window->m_bFullScreen, 1);
    EXPECT_EQ(window->m_nFullScreenVideo, 1);
    Key(window.get(), Qt::Key_Escape);
    EXPECT_EQ(window->m_bFullScreen, 0);
    EXPECT_TRUE(window->isVisible());
    Key(window.get(), Qt::Key_F);
    Key(window.get(), Qt::Key_F);
    EXPECT_EQ(window->m_bFullScreen, 0);
}

// Mute and rate are read first, so each later check compares against the state before any key
// reached a list or the dialog.
TEST_F(ShortcutsTest, KeysStayWithAFocusedListOrDialog) {
    OpenCard();
    const bool mute = window->m_btnMute.isChecked();
    const int rate = window->Playback().RateIndex();
    // Letters go to the list's inline search, arrows move in it.
    for (QWidget* list : {static_cast<QWidget*>(&window->m_fileList),
                          static_cast<QWidget*>(&window->m_groupList)}) {
        // With a list focused, M and + go to its inline search and Right moves in it; none of them
        // may reach mute, rate or seek.
        list->setFocus();
        Key(list, Qt::Key_M);
        Key(list, Qt::Key_Plus);
        Key(list, Qt::Key_Right);
        EXPECT_EQ(window->m_btnMute.isChecked(), mute);
        EXPECT_EQ(window->Playback().RateIndex(), rate);
        EXPECT_FALSE(window->Playback().PendingSeek());
    }
    // Ctrl+O opens the open dialog; while it is up, the keys are its own.
    bool sawDialog = false;
    // Ctrl+O shows the open dialog modally, so keyClick only returns once the dialog closes. This
    // timer fires every 20 ms inside that wait, finds the dialog, sends it M and Right, and
    // rejects it, which lets keyClick return.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<CMediaOpenDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        sawDialog = true;
        Key(dialog, Qt::Key_M);
        Key(dialog, Qt::Key_Right);
        dialog->reject();
    });
    poll.start(20);
    window->m_bOpening = false; // as after the first time report
    Key(window.get(), Qt::Key_O, Qt::ControlModifier);
    // Stopped right after the key returns, so the timer cannot act on a later dialog.
    poll.stop();
    EXPECT_TRUE(sawDialog);
    EXPECT_EQ(window->m_btnMute.isChecked(), mute);
    EXPECT_FALSE(window->Playback().PendingSeek());
}

// Space plays and pauses whatever has the focus in the window (never the
// focused button's own click); a text field keeps its spaces.
TEST_F(ShortcutsTest, SpacePlaysOrPausesWhereverTheFocusIs) {
    OpenCard();
    // Parented to the window, which deletes it along with itself; it is placed and shown so it can
    // take the focus.
    auto* field = new QLineEdit(window.get());
    field->setGeometry(300, 10, 60, 20);
    field->show();
    struct Case {
        const char* name;
        QWidget* focus;
    };
    const Case cases[] = {
        {"the stop button", &window->m_btnStop},
        {"the open button", &window->m_btnOpen},
        {"the file list", &window->m_fileList},
        {"the group list", &window->m_groupList},
        {"the window", window.get()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The focus is given with the Tab reason, as a keyboard user gets it; if it lands nowhere,
        // the key goes to the case's widget itself.
        c.focus->setFocus(Qt::TabFocusReason);
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : c.focus;
        // Two presses per widget, and each must flip playing, so the second undoes the first and
        // the next case starts from the same state.
        for (int press = 0; press < 2; ++press) {
            const int playing = window->m_frontPlayer.m_bPlaying;
            window->m_bOpening = false;
            Key(target, Qt::Key_Space);
            EXPECT_NE(window->m_frontPlayer.m_bPlaying, playing) << "press " << press;
        }
        // A Stop button that took Space as its own click would leave the front frame idle, and an
        // open button would leave a modal dialog up.
        EXPECT_FALSE(window->m_frontFrame.Idle()) << "Stop was pressed";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "a dialog opened";
    }
    // The text field is the one place where Space stays text: it types one space and leaves
    // playback as it was.
    field->setFocus();
    const int playing = window->m_frontPlayer.m_bPlaying;
    Key(field, Qt::Key_Space);
    EXPECT_EQ(field->text(), " ");
    EXPECT_EQ(window->m_frontPlayer.m_bPlaying, playing);
}

// M shows the new picture of the mute button at once, as a click does.
TEST_F(ShortcutsTest, MuteKeyChangesTheButtonsPicture) {
    OpenCard();
    // A deep copy of the face before the key, compared afterwards with the face then shown.
    const QImage before = window->m_btnMute.CurrentFace().copy();
    int paints = 0;
    // Counts the paint events that reach the button; returning false lets each paint go on as
    // usual.
    struct PaintCounter : QObject {
        int* paints;
        explicit PaintCounter(int* counted) : paints(counted) {}
        bool eventFilter(QObject*, QEvent* event) override {
            *paints += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } filter(&paints);
    // Installed on the button only, and removed before the filter leaves scope at the end of the
    // test.
    window->m_btnMute.installEventFilter(&filter);
    Key(window.get(), Qt::Key_M);
    // Repainted, with the other picture.
    EXPECT_TRUE(WaitFor([&] { return paints > 0; }));
    EXPECT_NE(window->m_btnMute.CurrentFace(), before);
    window->m_btnMute.removeEventFilter(&filter);
}

// In full screen, the mouse at the bottom of the video calls the slider,
// the time and the transport for three seconds; they work as the window's.
TEST_F(ShortcutsTest, FullScreenControlsComeWithTheMouseAtTheBottom) {
    OpenCard();
    CFullScreenControls& controls = window->m_fullScreenControls;
    // Sends a mouse move straight to the front video's native surface window, at x 200 and at a
    // height given in window coordinates. The video's offset inside the window is subtracted, so y
    // = height - 10 lands 10 pixels above the window's bottom.
    const auto moveOverVideo = [&](int y) {
        QWindow* surface = window->m_frontVideo.SurfaceWindow();
        const QPointF local(200, y - window->m_frontVideo.mapTo(window.get(), QPoint(0, 0)).y());
        QMouseEvent move(QEvent::MouseMove, local, surface->mapToGlobal(local), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(surface, &move);
    };
    moveOverVideo(window->height() - 10);
    // The bottom of the video calls nothing outside full screen, and in full screen the middle of
    // the picture calls nothing either.
    EXPECT_FALSE(controls.isVisible()) << "not outside full screen";
    Key(window.get(), Qt::Key_F);
    ASSERT_EQ(window->m_bFullScreen, 1);
    moveOverVideo(window->height() / 2);
    EXPECT_FALSE(controls.isVisible()) << "not for the middle of the picture";
    moveOverVideo(window->height() - 10);
    // Shown across the whole width, with the bottom row at height - 1, the window's last pixel
    // row.
    ASSERT_TRUE(controls.isVisible());
    EXPECT_EQ(controls.geometry().bottom(), window->height() - 1);
    EXPECT_EQ(controls.width(), window->width());
    // They follow the window: the picture of play, the slider and the time.
    window->OnPlayerTime(100'000);
    EXPECT_EQ(controls.Slider().PositionText(), "01:40 / 10:00");
    EXPECT_EQ(controls.Slider().TimeOfDayText(), "10:01:40");
    EXPECT_EQ(controls.PlayButton().isChecked(), window->m_btnPlay.isChecked());
    // Their play button is the window's play/pause; their slider seeks.
    const int playing = window->m_frontPlayer.m_bPlaying;
    controls.PlayButton().click();
    EXPECT_NE(window->m_frontPlayer.m_bPlaying, playing);
    // A click at the slider's middle must set a pending seek near half of 600 000 ms, within 6 000
    // ms, which is 1% of the length.
    QTest::mouseClick(&controls.Slider(), Qt::LeftButton, {},
                      QPoint(controls.Slider().width() / 2, 10));
    ASSERT_TRUE(window->Playback().PendingSeek());
    EXPECT_NEAR(static_cast<double>(*window->Playback().PendingSeek()), 300'000.0, 6'000.0);
    // Three seconds after the mouse last moved they go.
    EXPECT_TRUE(WaitFor([&] { return !controls.isVisible(); }, 5000));
    moveOverVideo(window->height() - 10);
    EXPECT_TRUE(controls.isVisible());
    Key(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(controls.isVisible()) << "they leave with full screen";
}

TEST_F(ShortcutsTest, F1ListsTheKeysInTheCurrentLanguage) {
    // German is chosen before F1, so the panel's title and lines must come out in German; TearDown
    // sets English back.
    ASSERT_TRUE(CAppSettings::GetInstance().SetLanguage(FindLanguageIndex(QStringLiteral("GER"))));
    Key(window.get(), Qt::Key_F1);
    auto* panel = qobject_cast<CInfoPanel*>(window->m_pInfoPanel.data());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->Title(), QStringLiteral("Tastenkürzel"));
    QStringList texts;
    for (const QLabel* label : panel->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Vollbild ein / aus")))
        << texts.join(" | ").toStdString();
    // The panel holds one label more than twice the number of shortcut lines.
    EXPECT_EQ(texts.size(), 1 + 2 * static_cast<int>(CInfoPanel::ShortcutLines().size()));
    Key(panel, Qt::Key_Escape);
    // The guarded pointer only turns null once the panel object is gone, which may come after the
    // key returns, hence the wait of up to one second.
    EXPECT_TRUE(WaitFor([&] { return window->m_pInfoPanel.isNull(); }, 1000));
}

TEST_F(ShortcutsTest, ADroppedFolderOrRecordingOpens) {
    struct Case {
        const char* name;
        QString path;
        size_t recordings;
    };
    const Case cases[] = {
        {"a folder", card.Root(), 3},
        {"a recording", card.Root() + "/DCIM/CAMF/MOVA0020.MP4", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMimeData data;
        // The first URL points to a path that does not exist, so the window must pass over it and
        // open the second: a folder gives its three recordings, and a single recording gives one.
        data.setUrls(
            {QUrl::fromLocalFile(card.Root() + "/not-there"), QUrl::fromLocalFile(c.path)});
        const QPoint at = window->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &enter);
        // Accepted at enter and at drop; the recordings list may fill later, so its size is waited
        // for.
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &drop);
        EXPECT_TRUE(drop.isAccepted());
        EXPECT_TRUE(WaitFor([&] { return window->m_recordings.Entries().size() == c.recordings; }))
            << window->m_recordings.Entries().size();
    }
    // Anything else is refused.
    QMimeData text;
    text.setText(QStringLiteral("hello"));
    // A drag carrying only text and no URLs must be refused already at enter.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &enter);
    EXPECT_FALSE(enter.isAccepted());
}

// Tab reaches every button and both lists, and each says its name.
TEST_F(ShortcutsTest, TabReachesEveryButtonAndListByName) {
    std::set<QWidget*> reached;
    QWidget* first = window->nextInFocusChain();
    QWidget* w = first;
    // Walks the focus chain from the window onward, keeping the widgets that take the focus by Tab
    // and would show with the window. It stops on coming back to the first widget, or after at
    // most 200 steps if the chain never closes.
    for (int i = 0; i < 200; ++i) {
        if (w->focusPolicy() & Qt::TabFocus && w->isVisibleTo(window.get()))
            reached.insert(w);
        w = w->nextInFocusChain();
        if (w == first)
            break;
    }
    QWidget* const expected[] = {
        &window->m_btnPlay,     &window->m_btnStop,     &window->m_btnSlow,
        &window->m_btnFast,     &window->m_btnConfig,   &window->m_btnDelete,
        &window->m_btnSaveAs,   &window->m_btnSnapshot, &window->m_btnOpen,
        &window->m_btnAutoNext, &window->m_btnKml,      &window->m_btnMap,
        &window->m_btnGSensor,  &window->m_btnUnlock,   &window->m_btnClose,
        &window->m_btnMaximize, &window->m_btnMinimize, &window->m_btnAbout,
        &window->m_btnMute,     &window->m_btnSmall,    &window->m_btnMedium,
        &window->m_btnLarge,    &window->m_fileList,    &window->m_groupList,
    };
    // Each button and both lists must be on the chain and carry an accessible name; the failure
    // message names the widget, or its class when the name is empty.
    for (QWidget* widget : expected) {
        EXPECT_TRUE(reached.count(widget)) << widget->accessibleName().toStdString();
        EXPECT_FALSE(widget->accessibleName().isEmpty()) << widget->metaObject()->className();
    }
}

} // namespace
} // namespace kolvex::testing
