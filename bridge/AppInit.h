#pragma once

class AppDelegate;

namespace bridge {

/// The application's start-up hook, run once when the host loads the library (from JNI_OnLoad,
/// on the loading thread) after the Java VM has been kept: it announces the start in the
/// platform log (debug priority, tag "main", "zandu_android_app_init"), installs the handlers of
/// the exported callbacks, makes the application delegate and hands the application to the
/// frame loop: its launch makes the first scene, the host's pause and resume reach the
/// delegate's background and foreground.
void appInit();

/// How many times the hook has run in this process (1 after a load).
int appInitCount();

/// The delegate the hook made; null before it ran. Lives for the process.
AppDelegate* appDelegate();

}  // namespace bridge
