/*
 * Checks wantsSoftwareRenderer against a table of display platforms, user choices,
 * LIBGL_ALWAYS_SOFTWARE values and direct-rendering flags.
 */
#include "SceneRenderer.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

struct Case {
  const char* what;
  RendererFacts facts;
  bool software;
};

TEST(SceneRendererTest, SoftwareOnlyWhereOpenGLWouldRunOnTheCpuAndNobodyChose) {
  // The last fact decides only on xcb: Wayland and offscreen expect false without it too. The 0,
  // no and off rows keep it true, so a value wrongly read as "on" would fail them; " TRUE " needs
  // trimming and case folding.
  const Case cases[] = {
      {"X server without direct rendering", {"xcb", "", "", false}, true},
      {"X server with a GPU driver", {"xcb", "", "", true}, false},
      {"the user chose OpenGL", {"xcb", "rhi", "", false}, false},
      {"a choice wins over forced software OpenGL", {"wayland", "opengl", "1", true}, false},
      {"Wayland is left to Qt", {"wayland", "", "", false}, false},
      {"offscreen is left to Qt", {"offscreen", "", "", false}, false},
      {"LIBGL_ALWAYS_SOFTWARE=1", {"wayland", "", "1", true}, true},
      {"LIBGL_ALWAYS_SOFTWARE=TRUE", {"xcb", "", " TRUE ", true}, true},
      {"LIBGL_ALWAYS_SOFTWARE=y", {"xcb", "", "y", true}, true},
      {"LIBGL_ALWAYS_SOFTWARE=0", {"xcb", "", "0", true}, false},
      {"LIBGL_ALWAYS_SOFTWARE=no", {"xcb", "", "no", true}, false},
      {"LIBGL_ALWAYS_SOFTWARE=off", {"xcb", "", "off", true}, false},
  };
  // EXPECT lets the remaining rows run after a mismatch, and the label tells which row failed.
  for (const Case& c : cases) EXPECT_EQ(wantsSoftwareRenderer(c.facts), c.software) << c.what;
}

}  // namespace
}  // namespace corvane
