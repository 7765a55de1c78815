// The window's image buttons, one row each: which member it is, the command
// its click gives, its pictures, its tip, where it shows and what the
// command does. The window creates, binds, skins, names, orders and hides
// its buttons from these rows, the full-screen controls take theirs from
// them, and a command (a click, a key, the window menu) runs the handler of
// its row. A new button is a member, a command number and one row.
#pragma once

#include <span>

namespace kolvex {

class CGdipButton;
class CKolvexDlg;

// Commands: the numbers of the buttons whose click they are (and of the
// window menu's entries).
enum WindowCommand : int {
    IDC_MAXIMIZE = 4,
    IDC_OPEN = 1001,
    IDC_SAVE_AS = 1005,
    IDC_SNAPSHOT = 1006,
    IDC_DELETE = 1013,
    IDC_CONFIG = 1014,
    IDC_PLAY = 1015,
    IDC_STOP = 1016,
    IDC_FAST = 1017,
    IDC_SLOW = 1018,
    IDC_AUTO_NEXT = 1021,
    IDC_ROTATE = 1022,
    IDC_KML = 1023,
    IDC_MAP = 1024,
    IDC_GSENSOR = 1025,
    IDC_UNLOCK = 1026,
    IDC_MINIMIZE = 1044,
    IDC_CLOSE = 1045,
    IDC_MUTE = 1046,
    IDC_SMALL = 1052,
    IDC_MEDIUM = 1059,
    IDC_LARGE = 1060,
    ID_APP_ABOUT = 57670,
};

struct WindowButton {
    // Where a button shows.
    enum class Shown {
        Window,           // in the window, hidden in full screen
        AlsoInFullScreen, // in the window, and on the full-screen controls
        Never,            // kept for its command and tip, never shown
    };

    CGdipButton CKolvexDlg::*button;
    WindowCommand command;
    int picture;          // skin picture; 0: none
    int alternatePicture; // 0: none; with one, every click flips the picture
    unsigned tip;         // string id of its tip and accessible name
    Shown shown;
    // The command waits while Save as copies: it would change the card or
    // the list under the copy.
    bool waitsForCopy;
    void (*handler)(CKolvexDlg& window); // null: the command does nothing
};

// Every button of the window, in the order Tab goes through them.
std::span<const WindowButton> WindowButtons();

// The row of `command`; null when no button gives it.
const WindowButton* FindWindowButton(int command);

} // namespace kolvex
