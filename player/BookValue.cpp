#include "player/BookValue.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace PQ {

namespace {

thread_local NumberReport* currentReport = nullptr;

// What a string stream reads from the text; 0 when nothing can be read.
template <typename T>
T readNumber(const std::string& text) {
    std::istringstream in(text);
    T value{};
    in >> value;
    return in.fail() ? T{} : value;
}

// Decimal text, spaces around it allowed: what a book means by a number.
bool isNumber(const std::string& text) {
    const char* begin = text.c_str();
    if (std::strlen(begin) != text.size())
        return false;
    char* end = nullptr;
    std::strtod(begin, &end);
    if (end == begin)
        return false;
    while (*end != '\0' && std::isspace(static_cast<unsigned char>(*end)))
        ++end;
    return *end == '\0';
}

}  // namespace

NumberReport::NumberReport(std::function<void(const std::string&)> report)
    : report_(std::move(report)), previous_(currentReport) {
    currentReport = this;
}

NumberReport::~NumberReport() {
    currentReport = previous_;
}

void NumberReport::check(const std::string& text) {
    if (currentReport != nullptr && currentReport->report_ && !isNumber(text))
        currentReport->report_("not a number: \"" + text + "\"");
}

int readInt(const std::string& text) {
    NumberReport::check(text);
    return readNumber<int>(text);
}

float readFloat(const std::string& text) {
    NumberReport::check(text);
    return readNumber<float>(text);
}

}  // namespace PQ
