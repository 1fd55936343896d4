#pragma once

namespace host {

/// The host activity class in JNI form; every host method the native part calls is a static
/// method of it.
constexpr const char* kHostActivityClass = "org/zandu2dx/cpp/AppActivity";

}  // namespace host
