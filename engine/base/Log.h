#pragma once

#include <functional>
#include <string>

namespace engine {

/// Receives every engine log line (without a trailing newline). Tests install a sink to capture
/// lines; the default sink writes to stderr. Any thread may log; the sink is called under a lock.
using LogSink = std::function<void(const std::string& line)>;

/// printf-style engine log. Safe from any thread.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Replaces the sink; an empty function restores the stderr sink. Returns the previous sink.
LogSink setLogSink(LogSink sink);

}  // namespace engine
