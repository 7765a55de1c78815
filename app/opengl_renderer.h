// Whether the display's OpenGL is drawn by the processor. libVLC's OpenGL
// output is what it picks on X; where no graphics driver stands behind it
// (a virtual machine, a remote desktop, a virtual X server) every picture
// is scaled and drawn in software, and two 1080p pictures at 30 a second
// no longer keep their times. The players draw through X's shared memory
// there instead.
#pragma once

#include <QByteArray>

namespace kolvex {

// `renderer`: what OpenGL names as its renderer (GL_RENDERER).
bool IsSoftwareRenderer(const QByteArray& renderer);

// The renderer of a context made on the application's display; empty when
// no OpenGL context can be made there. Needs the QGuiApplication.
QByteArray DisplayRenderer();

// Once per process, before the first player is made: players draw without
// OpenGL where it is drawn in software. KOLVEX_VLC_OPENGL=1 keeps OpenGL,
// =0 drops it, whatever the renderer.
void ChoosePlayerDrawing();

} // namespace kolvex
