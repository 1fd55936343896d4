#pragma once

/// Scene navigation. This is its minimal form: the report a leaving scene's destructor makes,
/// which lets navigation accept the next switch; the back stack and the switches come with the
/// navigation service.
///
/// Threads: render thread.
class ControlScene {
public:
    /// A scene's layer has been destroyed.
    static void end();
    /// How many scenes have reported so far.
    static int getEndCount();
};
