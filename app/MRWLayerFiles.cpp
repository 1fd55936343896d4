/*
 * Gives MRWLayer's static file-value, file and time functions their bodies. Each store or file
 * call hands its arguments unchanged to FileValues or AppFiles and passes back the result, if
 * there is one. No state is kept here; only the date text is built in place.
 */
#include <ctime>

#include "app/AppClock.h"
#include "app/AppFiles.h"
#include "app/FileValues.h"
#include "app/MRWLayer.h"

bool MRWLayer::setFileValue(const std::string& key, const std::string& value,
                            const std::string& folder) {
    return FileValues::setFileValue(key, value, folder);
}

std::string MRWLayer::getFileValue(const std::string& key, const std::string& defaultValue,
                                   const std::string& folder) {
    return FileValues::getFileValue(key, defaultValue, folder);
}

void MRWLayer::deleteFileValue(const std::string& key, const std::string& folder) {
    FileValues::deleteFileValue(key, folder);
}

bool MRWLayer::writeFile(const std::string& text, const std::string& path) {
    return AppFiles::writeFile(text, path);
}

std::string MRWLayer::readFile(const std::string& path) {
    return AppFiles::readFile(path);
}

bool MRWLayer::writeFilepp(const std::string& text, const std::string& path) {
    return AppFiles::writeFilepp(text, path);
}

void MRWLayer::DeleteDirectory(const std::string& path) {
    AppFiles::DeleteDirectory(path);
}

void MRWLayer::CopyDirectory(const std::string& source, const std::string& target) {
    AppFiles::CopyDirectory(source, target);
}

long long MRWLayer::getCurrentTime4Second() {
    return AppClock::nowSeconds();
}

std::string MRWLayer::getStringTimeFromInt64Time(long long seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    // localtime_r fills this call's own struct, where localtime would share one static buffer
    // between threads; this function may run on any thread.
    localtime_r(&t, &local);
    // A date such as 2024-03-05 takes 10 characters and the terminator, so 24 leaves room for a
    // much longer year.
    char buffer[24];
    size_t length = std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &local);
    return std::string(buffer, length);
}
