// Whether the display's OpenGL is drawn by the processor. Where no graphics
// driver stands behind it (a virtual machine, a remote desktop, a virtual X
// server) there is no hardware decoder either, and libVLC's search for one
// sets up OpenGL twice at every opening, each time in software, while the
// recording before it still plays: the players decode in software there
// without searching.
#pragma once

#include <QByteArray>

namespace kolvex {

// `renderer`: what OpenGL names as its renderer (GL_RENDERER).
bool IsSoftwareRenderer(const QByteArray& renderer);

// The renderer of a context made on the application's display; empty when
// no OpenGL context can be made there. Needs the QGuiApplication.
QByteArray DisplayRenderer();

// Once per process, before the first player is made: software decoding
// only where OpenGL is drawn in software. KOLVEX_VLC_HW_DECODING=1 lets
// libVLC look for a hardware decoder, =0 never, whatever the renderer.
void ChoosePlayerDecoding();

} // namespace kolvex
