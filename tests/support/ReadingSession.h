#pragma once

#include "data/SetBook.h"
#include "engine/audio/AudioEngine.h"
#include "player/BookParser.h"

namespace testsupport {

/// Ends whatever book a test left open: the host's result goes nowhere, the player forgets its
/// book and its callbacks, and every sound stops.
inline void endReadingSession() {
    SetBook::setFinishActivity(nullptr);
    PQ::BookParser* parser = PQ::BookParser::getInstance();
    parser->init();
    parser->setPageQuitCallBack(nullptr);
    parser->setPageDownCallBack(nullptr);
    parser->setPageMenuChangeCallBack(nullptr);
    engine::AudioEngine::stopAll();
}

}  // namespace testsupport
