#pragma once

#include <string>

namespace bridge {

/// A scene's main layer (tag 9) that shows the photo the host took. The photo hop of the
/// exported `takePotos` hands the photo only to a layer of this kind; tag 9 alone says nothing,
/// since several kinds of layer carry it.
class PhotoReceiver {
public:
    virtual ~PhotoReceiver() = default;
    /// Render thread: loads the photo file into the layer's photo views.
    virtual void showTakenPhoto(const std::string& path) = 0;
};

}  // namespace bridge
