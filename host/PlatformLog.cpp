/*
 * Turns a priority into its letter and passes the line to the engine log; priorities outside 0 to
 * 7 print '?'.
 */
#include "host/PlatformLog.h"

#include "engine/base/Log.h"

namespace host {

void PlatformLog::write(int priority, const char* tag, const std::string& text) {
    static const char kLetters[] = "??VDIWEF";
    char letter = priority >= 0 && priority < 8 ? kLetters[priority] : '?';
    engine::log("%c/%s: %s", letter, tag ? tag : "", text.c_str());
}

}  // namespace host
