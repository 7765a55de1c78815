// Sends what the window asked of the X server so far at once, not when the
// event loop next turns: a raised surface must be on top before the player
// that draws into it draws its first picture.
#pragma once

namespace kolvex {

// Nothing happens off X.
void FlushWindowSystem();

} // namespace kolvex
