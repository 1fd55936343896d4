#pragma once

#include <functional>
#include <string>

/// The callback of every request to the host activity: a task callback receives the host's whole
/// reply JSON text, a key callback the host's result text.
using HostReplyCallback = std::function<void(std::string)>;
