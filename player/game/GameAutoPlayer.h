#pragma once

#include <functional>

namespace PQ {

class GameLayer;

/// Plays the mini-game of a game page to its end with injected touches, as a child would: the
/// pieces dragged to their places, the pairs joined, the dots tapped in turn, the differences
/// found, the protagonist walked to the end, a stroke drawn, the colours filled. Used by the
/// headless book run and by tests. Render thread only.
class GameAutoPlayer {
public:
    enum Result { kWon = 1, kPlayed = 0, kNotWon = -1 };

    /// Steps the director by `count` frames of 1/60 s.
    using StepFrames = std::function<void(int count)>;

    /// Plays the page's game; kWon when its layer announced the win, kPlayed for the games
    /// without a win (drawing board, filling), kNotWon otherwise (also without a game).
    static Result playToWin(GameLayer* page, const StepFrames& frames);
};

}  // namespace PQ
