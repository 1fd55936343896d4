#pragma once

#include <GLES2/gl2.h>

#include <string>
#include <vector>

namespace bench {

/// The floor of showing pictures: what any engine must do on this machine to put a set of
/// picture files on the screen. Each picture is decoded (the engine's decoder), premultiplied,
/// uploaded as a texture, and drawn once as a quad of its own size by a minimal hand-written
/// GLES2 program into the bound frame buffer; the frame ends with glFinish so its pixels are
/// there. Render thread only, in the context current when `init` ran.
class MinimalPictures {
public:
    MinimalPictures() = default;
    MinimalPictures(const MinimalPictures&) = delete;
    MinimalPictures& operator=(const MinimalPictures&) = delete;
    ~MinimalPictures();

    /// Builds the program and its quad buffer; false when GL refuses.
    bool init(int width = 1094, int height = 614);
    /// Decodes, uploads and draws `paths` once; the milliseconds it took, or a negative number
    /// when a picture does not decode. The textures are deleted afterwards (untimed).
    double decodeUploadDraw(const std::vector<std::string>& paths);
    /// Deletes the program and buffer (while the context is still there).
    void release();

    /// The picture files behind every texture the engine's cache holds: after a screen or a page
    /// came up on an emptied cache, what it was made of.
    static std::vector<std::string> cachedPictureFiles();

private:
    static GLuint compile(GLenum kind, const char* source);

    int width_ = 0, height_ = 0;
    GLuint program_ = 0;
    GLuint quad_ = 0;
    GLint rectUniform_ = -1;
};

}  // namespace bench
