/*
 * Holds each image button of the window as one constant row of an array, the bottom bar from left
 * to right and then the top strip, and hands that array out as a read-only span or looks one row
 * up by its command number. Each row ties a button member of CKolvexDlg to its command, pictures,
 * tip, where it shows and a handler. The handlers are lambdas without captures, so each converts
 * to the plain function pointer the row stores, and each calls into whatever window it is given.
 * The rows are fixed when the program starts and never change.
 */
#include "window_buttons.h"

#include "kolvex_dlg.h"

#include <QMetaObject>

#include <algorithm>
#include <array>

namespace kolvex {

namespace {

using Shown = WindowButton::Shown;
using W = CKolvexDlg;

// The bottom bar from left to right, then the top strip: the order Tab
// takes.
const std::array kButtons = {
    // clang-format off
    //           member            command        pictures   tip  shown                    waits for copy
    WindowButton{&W::m_btnOpen,     IDC_OPEN,      139, 0,   179, Shown::Window,           true,
                 [](W& w) { w.OnOpen(); }},
    WindowButton{&W::m_btnSnapshot, IDC_SNAPSHOT,  140, 0,   180, Shown::Window,           false,
                 [](W& w) { w.OnSnapshot(); }},
    WindowButton{&W::m_btnSaveAs,   IDC_SAVE_AS,   141, 0,   181, Shown::Window,           true,
                 [](W& w) { w.OnSaveAs(); }},
    WindowButton{&W::m_btnDelete,   IDC_DELETE,    142, 0,   182, Shown::Window,           true,
                 [](W& w) { w.OnDelete(); }},
    WindowButton{&W::m_btnConfig,   IDC_CONFIG,    138, 0,   183, Shown::Window,           true,
                 [](W& w) { w.OnConfig(); }},
    WindowButton{&W::m_btnSlow,     IDC_SLOW,      137, 0,   184, Shown::AlsoInFullScreen, false,
                 [](W& w) { w.OnChangeRate(-1); }},
    WindowButton{&W::m_btnStop,     IDC_STOP,      133, 0,   185, Shown::AlsoInFullScreen, false,
                 [](W& w) { w.OnStop(); }},
    WindowButton{&W::m_btnPlay,     IDC_PLAY,      129, 132, 134, Shown::AlsoInFullScreen, false,
                 [](W& w) { w.OnPlayPause(); }},
    WindowButton{&W::m_btnFast,     IDC_FAST,      136, 0,   186, Shown::AlsoInFullScreen, false,
                 [](W& w) { w.OnChangeRate(+1); }},
    WindowButton{&W::m_btnMute,     IDC_MUTE,      156, 155, 188, Shown::Window,           false,
                 [](W& w) { w.OnMute(); }},
    WindowButton{&W::m_btnAutoNext, IDC_AUTO_NEXT, 143, 176, 189, Shown::Window,           false,
                 [](W& w) { w.Playback().SetAutoNext(!w.Playback().AutoNext()); }},
    WindowButton{&W::m_btnRotate,   IDC_ROTATE,    0,   0,   190, Shown::Never,            false,
                 nullptr},
    WindowButton{&W::m_btnKml,      IDC_KML,       145, 0,   191, Shown::Window,           false,
                 [](W& w) { w.OnKml(); }},
    WindowButton{&W::m_btnMap,      IDC_MAP,       146, 0,   192, Shown::Window,           false,
                 [](W& w) { w.OnMapSwitch(); }},
    WindowButton{&W::m_btnGSensor,  IDC_GSENSOR,   147, 0,   193, Shown::Window,           false,
                 [](W& w) { w.OnGSensorSwitch(); }},
    WindowButton{&W::m_btnUnlock,   IDC_UNLOCK,    148, 0,   194, Shown::Window,           true,
                 [](W& w) { w.OnUnlock(); }},
    WindowButton{&W::m_btnSmall,    IDC_SMALL,     1045, 0,  137, Shown::Window,           false,
                 [](W& w) { w.OnSmallWindow(); }},
    WindowButton{&W::m_btnMedium,   IDC_MEDIUM,    187, 0,   138, Shown::Window,           false,
                 [](W& w) { w.OnMediumWindow(); }},
    WindowButton{&W::m_btnLarge,    IDC_LARGE,     188, 0,   139, Shown::Window,           false,
                 [](W& w) { w.OnLargeWindow(); }},
    WindowButton{&W::m_btnAbout,    ID_APP_ABOUT,  154, 0,   198, Shown::Window,           false,
                 [](W& w) { w.OnAbout(); }},
    WindowButton{&W::m_btnMinimize, IDC_MINIMIZE,  153, 0,   197, Shown::Window,           false,
                 [](W& w) { w.OnMinimize(); }},
    WindowButton{&W::m_btnMaximize, IDC_MAXIMIZE,  152, 0,   196, Shown::Window,           false,
                 [](W& w) { w.OnMaximizeRestore(); }},
    // Posted, as a close message is: the click finishes first.
    WindowButton{&W::m_btnClose,    IDC_CLOSE,     151, 0,   195, Shown::Window,           false,
                 [](W& w) { QMetaObject::invokeMethod(&w, &QWidget::close, Qt::QueuedConnection); }},
    // clang-format on
};

} // namespace

// The span views the static array itself, so it stays valid for the whole run, and its order is
// the Tab order in which the rows are written above.
std::span<const WindowButton> WindowButtons() {
    return kButtons;
}

const WindowButton* FindWindowButton(int command) {
    // A linear search through the rows, in Tab order, so if two rows ever shared a command the
    // earlier one would win. IDC_ROTATE still finds its row even though that row's handler is
    // null, so a caller can get back a row whose handler it must not call.
    const auto row =
        std::find_if(kButtons.begin(), kButtons.end(),
                     [command](const WindowButton& b) { return b.command == command; });
    // Dereferencing the iterator gives the row inside kButtons, whose address stays valid after
    // the call. A command no row gives, such as 0, leaves the search at end(), which is reported
    // as null.
    return row == kButtons.end() ? nullptr : &*row;
}

} // namespace kolvex
