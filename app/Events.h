#pragma once

#include <string>

/// Custom events posted from any thread and dispatched on the render thread.
///
/// A record posted with `sendNotify4MRWStruct` belongs to the dispatch, which frees it once every
/// listener has run: listeners only read it (one that wants to keep it retains it).
///
/// Threads: any thread may post; listeners run on the render thread.
namespace Events {

/// Posts the event `name` with `value` as user data (none for -999); `label` is not used.
void sendNotify(std::string name, std::string label, int value);
/// Posts the event `name` whose user data is a record {number, text}; freed after dispatch.
void sendNotify4MRWStruct(std::string name, long long number, std::string text, std::string tag);

}  // namespace Events
