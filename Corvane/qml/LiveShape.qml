import QtQuick

// Holds a Shape only while it is in a window and shown. Qt 6.4's software scene graph keeps a
// Shape's drawing state when the Shape leaves its window (a popup closing takes its content
// out), and a change meanwhile (the window resized, a value redrawn) makes the next frame after
// it comes back write past the end of that state: the app crashed reopening the battery sheet.
// A Shape made anew each time has no such state.
Loader {
    active: visible && Window.window !== null
}
