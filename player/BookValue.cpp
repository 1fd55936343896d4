#include "player/BookValue.h"

#include "app/App.h"

namespace PQ {

int readInt(const std::string& text) {
    return stringTo<int>(text);
}

float readFloat(const std::string& text) {
    return stringTo<float>(text);
}

}  // namespace PQ
