/*
 * Decides once whether the players decode in software only. An environment variable can force the
 * choice; otherwise a throwaway OpenGL context on the display reports its renderer, and Mesa's
 * software rasterisers, matched by substring, turn hardware decoding off.
 */
#include "opengl_renderer.h"

#include "playback/vlc_player.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QString>

namespace kolvex {

bool IsSoftwareRenderer(const QByteArray& renderer) {
    // Mesa's rasterisers (llvmpipe, softpipe, the old swrast, which names
    // itself "Software Rasterizer"), also when another driver (zink) runs
    // on top of one.
    const QByteArray name = renderer.toLower();
    // The match is on substrings of the lower-cased name, so names with version suffixes or
    // layered drivers still match.
    for (const char* software : {"llvmpipe", "softpipe", "software rasterizer", "swrast"}) {
        if (name.contains(software))
            return true;
    }
    return false;
}

QByteArray DisplayRenderer() {
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    // Any failure gives an empty name, which counts as hardware, so libVLC may still search for a
    // decoder.
    if (!surface.isValid() || !context.create() || !context.makeCurrent(&surface))
        return {};
    // glGetString can return null; that becomes an empty name.
    const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    QByteArray renderer(name ? name : "");
    context.doneCurrent();
    return renderer;
}

void ChoosePlayerDecoding() {
    static bool chosen = false;
    if (chosen)
        return;
    chosen = true;
    // Unset or any other value falls through to the renderer test.
    const QByteArray forced = qgetenv("KOLVEX_VLC_HW_DECODING");
    if (forced == "0" || forced == "1") {
        CVlcPlayer::SetSoftwareDecodingOnly(forced == "0");
        return;
    }
    CVlcPlayer::SetSoftwareDecodingOnly(IsSoftwareRenderer(DisplayRenderer()));
}

} // namespace kolvex
