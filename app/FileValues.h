#pragma once

#include <string>

/// The app's small settings, one per file: "<folder>/<key>" holds exactly the value's bytes; an
/// empty folder means "<writable>Data". Every write goes to a temporary file renamed over the old
/// one, so a crash or a failed write never leaves a cut-off value.
///
/// Threads: any thread; the store has no lock, so each key should have one writer at a time.
namespace FileValues {

/// Writes `value` as the whole file <folder>/<key>, creating the folder; an empty value removes
/// the key, so that it reads back as the default. False when the value could not be stored (the
/// old value is then kept).
bool setFileValue(const std::string& key, const std::string& value, const std::string& folder = "");
/// The whole content of <folder>/<key> (possibly empty), or `defaultValue` when there is no such
/// file. Creates nothing.
std::string getFileValue(const std::string& key, const std::string& defaultValue,
                         const std::string& folder = "");
void deleteFileValue(const std::string& key, const std::string& folder = "");

}  // namespace FileValues
