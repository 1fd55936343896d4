#pragma once

#include <functional>
#include <string>

namespace PQ {

/// Numbers of a book description are decimal texts; these read them the way the application reads
/// every number (an unreadable text gives 0).
int readInt(const std::string& text);
float readFloat(const std::string& text);

/// While one lives on a thread, every text that readInt or readFloat is given there and that is
/// not a whole number text is passed to its function as the line "not a number: "<text>"".
/// The book reader installs one to name the page and element; elsewhere nothing is reported.
class NumberReport {
public:
    explicit NumberReport(std::function<void(const std::string& line)> report);
    ~NumberReport();
    NumberReport(const NumberReport&) = delete;
    NumberReport& operator=(const NumberReport&) = delete;

    /// Reports the text to this thread's innermost report when it is not a number.
    static void check(const std::string& text);

private:
    std::function<void(const std::string&)> report_;
    NumberReport* previous_;
};

/// A three-component value (a colour of three floats in game sprites).
struct Vec3 {
    float x = 0;
    float y = 0;
    float z = 0;
};

/// A four-component value (a video's frame: x, y, width, height).
struct Vec4 {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 0;
};

}  // namespace PQ
