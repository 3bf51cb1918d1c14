/*
 * Picks Qt Quick's renderer from the environment and the X server. chooseSceneRenderer() gathers
 * the facts, asking the server through offersDirectRendering() where the answer can matter, and
 * wantsSoftwareRenderer() decides from those facts alone, without touching the display.
 */
#include "SceneRenderer.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QStringList>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(CORVANE_HAS_XCB)
#include <xcb/xcb.h>
#endif

namespace corvane {

bool wantsSoftwareRenderer(const RendererFacts& facts) {
  if (!facts.chosenBackend.isEmpty()) return false;  // the user's or the packager's choice holds
  // Read as Mesa reads it: anything else is "no".
  static const QStringList yes{QStringLiteral("1"), QStringLiteral("true"), QStringLiteral("t"), QStringLiteral("yes"),
                               QStringLiteral("y")};
  // This counts on every platform: LIBGL_ALWAYS_SOFTWARE=True picks the software renderer on
  // Wayland too.
  if (yes.contains(facts.forcedSoftwareGl.trimmed().toLower())) return true;
  return facts.platform == QLatin1String("xcb") && !facts.directRendering;
}

namespace {

// Without DRI3, DRI2 or NVIDIA's own GLX, Mesa draws OpenGL on the CPU (llvmpipe).
bool offersDirectRendering() {
#if defined(CORVANE_HAS_XCB) && QT_CONFIG(xcb)
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return true;  // nothing to ask: leave Qt's choice alone
  constexpr std::array names{"DRI3", "DRI2", "NV-GLX"};
  std::array<xcb_query_extension_cookie_t, names.size()> cookies{};
  // All requests go out before the first reply is awaited, so three names cost one round trip
  // instead of three.
  for (std::size_t i = 0; i < names.size(); ++i)
    cookies[i] = xcb_query_extension(connection, std::uint16_t(std::strlen(names[i])), names[i]);
  bool present = false;
  for (const auto& cookie : cookies) {
    if (auto* reply = xcb_query_extension_reply(connection, cookie, nullptr)) {
      present = present || reply->present;
      // xcb hands over a malloc'd reply, which the caller must free.
      std::free(reply);
    }
  }
  return present;
#else
  return true;
#endif
}

}  // namespace

void chooseSceneRenderer() {
  QString chosen;
  // The first of these that is set and not empty wins.
  for (const char* name : {"QT_QUICK_BACKEND", "QMLSCENE_DEVICE", "QSG_RHI_BACKEND"})
    if (chosen.isEmpty()) chosen = qEnvironmentVariable(name);
  const QString platform = QGuiApplication::platformName();
  // The server is asked only on xcb with no backend chosen; otherwise direct rendering is assumed.
  const RendererFacts facts{platform, chosen, qEnvironmentVariable("LIBGL_ALWAYS_SOFTWARE"),
                            platform == QLatin1String("xcb") && chosen.isEmpty() ? offersDirectRendering() : true};
  if (wantsSoftwareRenderer(facts)) QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

}  // namespace corvane
