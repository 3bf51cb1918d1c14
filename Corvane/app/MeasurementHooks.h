#pragma once
// Hooks for scripts/measure-app, set in the environment:
//   CORVANE_QUIT_AFTER_FIRST_FRAME  quit once the first frame is on screen
//   CORVANE_START_HIDDEN, CORVANE_START_MINIMIZED  the window starts so
//   CORVANE_CLOSE_AFTER_FIRST_FRAME  each window is closed (as by the user) after its first frame
//   CORVANE_FRAME_LOG=<file>  frames drawn so far, the window's visibility and 1 while there is a
//                             window (0 once released to the tray), rewritten each second
//   CORVANE_OPEN_SCREEN=<name>  after the first frame, open that screen, print how long until it is drawn, and end
namespace corvane {

class WindowHost;
void attachMeasurementHooks(WindowHost& host);

}  // namespace corvane
