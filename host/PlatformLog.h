#pragma once

#include <string>

namespace host {

/// The stand-in for the phone's platform log: a line with a priority and a tag, written through
/// the engine log as "D/tag: text" (the letters V, D, I, W, E for the priorities 2 to 6). Any
/// thread.
class PlatformLog {
public:
    static constexpr int kVerbose = 2;
    static constexpr int kDebug = 3;
    static constexpr int kInfo = 4;
    static constexpr int kWarn = 5;
    static constexpr int kError = 6;

    static void write(int priority, const char* tag, const std::string& text);
};

}  // namespace host
