#pragma once

namespace host {

/// The host activity class in JNI form; every host method the native part calls is a static
/// method of it.
constexpr const char* kHostActivityClass = "org/zandu2dx/cpp/AppActivity";

/// The stand-in host's scripting surface in JNI form: what tests steer the host through (scripted
/// answers, the call log, settings, the host clock, the host's log). Resetting the host and
/// reading its kept state are methods of the host activity class, which owns that state.
constexpr const char* kHostScriptingClass = "org/zandu2dx/cpp/HostScripting";

}  // namespace host
