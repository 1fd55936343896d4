#include "player/BookParser.h"

namespace PQ {

BookParser* BookParser::getInstance() {
    static BookParser instance;
    return &instance;
}

}  // namespace PQ
