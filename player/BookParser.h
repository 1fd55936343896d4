#pragma once

#include <atomic>

namespace PQ {

/// The player's reading session. This is its minimal form: whether a book is being read; the
/// session comes with the player.
///
/// Threads: any thread.
class BookParser {
public:
    static BookParser* getInstance();

    bool getIsReading() const { return reading_.load(); }
    void setIsReading(bool reading) { reading_.store(reading); }

private:
    BookParser() = default;

    std::atomic<bool> reading_{false};
};

}  // namespace PQ
