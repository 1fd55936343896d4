#pragma once

#include <string>

namespace PQ {

/// What the drawing board of a "draw" page offers the reading session: the session saves the
/// drawing when the reader leaves the page. The board is the content layer's child tag 1000
/// and derives from this as well as from its engine node.
///
/// Threads: render thread.
class DrawingSaver {
public:
    virtual ~DrawingSaver() = default;
    /// Writes the canvas as PNG to fileName (relative to the writable path); false on failure.
    virtual bool saveDrawing(const std::string& fileName) = 0;
};

}  // namespace PQ
