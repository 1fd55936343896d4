#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace engine::testing {

using TempDir = testsupport::TempDir;

/// Writes a file directly, so tests of the reader do not depend on the writer.
inline void writeFile(const std::string& path, const std::string& contents) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << contents;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using LogCapture = testsupport::LogCapture;

}  // namespace engine::testing
