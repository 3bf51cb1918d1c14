#pragma once
// Which renderer draws the windows. Where OpenGL could only be drawn on the CPU (an X server that
// offers no direct rendering: a virtual display, many remote desktops), Qt Quick's own software
// renderer draws the app's flat scene for a fraction of the CPU and memory, and no OpenGL driver
// is loaded: one loaded for a window stays in the process for good, in the tray too.
#include <QString>

namespace corvane {

struct RendererFacts {
  QString platform;          // the Qt platform plugin: "xcb", "wayland", "offscreen", …
  QString chosenBackend;     // QT_QUICK_BACKEND, QMLSCENE_DEVICE or QSG_RHI_BACKEND: chosen already
  QString forcedSoftwareGl;  // LIBGL_ALWAYS_SOFTWARE
  bool directRendering;      // the X server offers a GPU driver (DRI3, DRI2 or NVIDIA's GLX)
};

// True when the software renderer should draw the windows.
bool wantsSoftwareRenderer(const RendererFacts& facts);

// Looks at the display and sets the renderer; before the first window.
void chooseSceneRenderer();

}  // namespace corvane
