#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/BlendFunc.h"
#include "engine/render/Vertex.h"

namespace engine {
class Renderer;
}

namespace benchapp {

/// What the renderer sent to GL in each frame while recording (a record per frame begun): the
/// draw calls with their
/// textures, blending, clipping and world-space geometry, ready to be drawn again by other code.
/// Render thread only.
class FrameRecorder {
public:
    struct Draw {
        uint32_t texture = 0;
        engine::BlendFunc blend = engine::BlendFunc::ALPHA_PREMULTIPLIED;
        /// Clipping levels in force; a marking draw only marks the innermost level's stencil.
        int clipDepth = 0;
        bool markingStencil = false;
        /// Drawn with the standard textured program (else a program of the scene's own).
        bool standardProgram = true;
        /// Clip-space positions (the projection applied), colours and texture coordinates.
        std::vector<engine::TexturedVertex> vertices;
        std::vector<uint16_t> indices;
    };
    struct Frame {
        std::vector<Draw> draws;
        /// What a replay of standard textured draws onto the screen cannot show.
        int customCommands = 0;
        int offscreenDraws = 0;
        int otherPrograms = 0;
    };

    explicit FrameRecorder(engine::Renderer& renderer);
    ~FrameRecorder();
    FrameRecorder(const FrameRecorder&) = delete;
    FrameRecorder& operator=(const FrameRecorder&) = delete;

    /// Stops recording (the records stay).
    void stop();
    const std::vector<Frame>& frames() const { return frames_; }

private:
    engine::Renderer& renderer_;
    std::vector<Frame> frames_;
};

/// A minimal GLES2 program that draws recorded frames again: one shader (texture times vertex
/// colour), each frame's vertices and indices in static buffers made once, the engine's own
/// textures, a draw call per recorded draw, rectangular clips as scissor boxes. Nothing is
/// computed or uploaded per frame. Needs the recording's context current and its textures alive.
class MinimalReplay {
public:
    MinimalReplay(const std::vector<FrameRecorder::Frame>& frames, int pixelWidth, int pixelHeight);
    ~MinimalReplay();
    MinimalReplay(const MinimalReplay&) = delete;
    MinimalReplay& operator=(const MinimalReplay&) = delete;

    /// "" when ready, else why not.
    const std::string& error() const { return error_; }
    size_t frameCount() const { return frames_.size(); }
    /// Clears the default framebuffer and draws recorded frame `index` (wrapping round).
    void drawFrame(size_t index);
    /// Draw calls, quads and the recording's parts the replay leaves out, for a report line.
    std::string describe() const;

private:
    struct Call {
        uint32_t texture;
        engine::BlendFunc blend;
        bool scissor;
        int box[4];
        int firstIndex;
        int indexCount;
    };
    struct ReplayFrame {
        uint32_t vertexBuffer = 0;
        uint32_t indexBuffer = 0;
        std::vector<Call> calls;
        size_t vertices = 0;
    };

    std::vector<ReplayFrame> frames_;
    int width_, height_;
    uint32_t program_ = 0;
    std::string error_;
    int leftOut_ = 0;
    int nonRectClips_ = 0;
    int missingTextures_ = 0;
};

}  // namespace benchapp
