#pragma once

namespace bridge {

/// The application's start-up hook, run once when the host loads the library (from JNI_OnLoad,
/// on the loading thread) after the Java VM has been kept: it announces the start in the
/// platform log (debug priority, tag "main", "zandu_android_app_init").
void appInit();

/// How many times the hook has run in this process (1 after a load).
int appInitCount();

}  // namespace bridge
