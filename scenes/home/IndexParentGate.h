#pragma once

#include <array>
#include <string>

namespace engine {
namespace ui {
class ImageView;
}
}  // namespace engine

/// The parts of the home scene's parents' gate (`Index::SelectLayer`) that decide what it shows:
/// the draw that orders the three colour buttons and picks the colour asked for, and the button
/// pictures. Kept apart so that the draw can be checked case by case.
///
/// Colour codes: 0 red, 1 yellow, 2 blue; a colour button's tag is its code, the question's tag
/// the code asked for.
///
/// Threads: render thread only (the draw uses the C library's process-wide 48-bit generator).
class IndexParentGate {
public:
    static constexpr int kRed = 0;
    static constexpr int kYellow = 1;
    static constexpr int kBlue = 2;

    /// What one gate shows: the colours of "Image_4", "Image_5" and "Image_6", left to right, and
    /// the colour asked for.
    struct Draw {
        std::array<int, 3> colours;
        int asked;
    };

    /// The colours of the three buttons for the draws a, b and c, in the order of their sizes
    /// (ties count as "not larger").
    static std::array<int, 3> arrangeColours(long a, long b, long c);
    /// Seeds the generator with `seconds` and draws a, b, c (each below 100) and then the asked
    /// colour (below 3), so gates made in the same second look the same.
    static Draw drawForSecond(long long seconds);

    /// The frame name of a colour's button picture, normal or tapped ("Selected"); empty for a
    /// code that is not a colour.
    static std::string buttonFrameName(int colour, bool selected);
    /// Shows the colour's button picture on `image`, from the sprite-frame cache; a frame that no
    /// loaded sheet carries is added to the cache from the picture file of the same name first.
    /// False (logged) when neither has it.
    static bool showButton(engine::ui::ImageView* image, int colour, bool selected);
};
