// Which OpenGL renderers are drawn by the processor: Mesa's rasterisers by
// the names they give, also under another driver; real graphics drivers
// and an unknown (empty) renderer let libVLC look for a hardware decoder.
#include "app/opengl_renderer.h"

#include <gtest/gtest.h>

namespace kolvex::testing {
namespace {

TEST(OpenGlRendererTest, TellsSoftwareRenderersFromGraphicsDrivers) {
    const struct {
        const char* renderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa X11 swrast", true},
        {"zink (llvmpipe (LLVM 15.0.6, 256 bits))", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSoftwareRenderer(c.renderer), c.software) << c.renderer;
}

} // namespace
} // namespace kolvex::testing
