#pragma once
// Hooks for scripts/measure-app, set in the environment:
//   CORVANE_QUIT_AFTER_FIRST_FRAME  quit once the first frame is on screen
//   CORVANE_START_HIDDEN, CORVANE_START_MINIMIZED  the window starts so
//   CORVANE_CLOSE_AFTER_FIRST_FRAME  each window is closed (as by the user) after its first frame
//   CORVANE_FRAME_LOG=<file>  frames drawn so far, the window's visibility, 1 while there is a
//                             window (0 once released to the tray) and the screens open above the
//                             dashboard ("a/b", "-" for none), rewritten each second
//   CORVANE_OPEN_SCREEN=<name>  after the first frame, open that screen, print how long until it
//                               is drawn, and end; with CORVANE_CLOSE_AFTER_FIRST_FRAME, close the
//                               window (to the tray) once it is drawn instead
//   CORVANE_HEARTBEAT_LOG=<file>  the GUI loop's longest wait of each second, in ms, appended a
//                                 line a second (a beat every 20 ms: what is over 20 is a wait)
namespace corvane {

class WindowHost;
void attachMeasurementHooks(WindowHost& host);

}  // namespace corvane
