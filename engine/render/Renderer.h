#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/base/BlendFunc.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/Image.h"
#include "engine/render/Mat4.h"
#include "engine/render/Vertex.h"

namespace engine {

class GLProgram;
class Texture2D;

/// What a submission is drawn with. Consecutive submissions with equal state (and unchanged
/// program uniforms) are merged into one draw call.
struct DrawState {
    /// Null draws untextured: a white 1x1 texture is bound, so textured programs still work.
    Texture2D* texture = nullptr;
    /// Null picks the standard textured program.
    GLProgram* program = nullptr;
    BlendFunc blend = BlendFunc::ALPHA_PREMULTIPLIED;
};

/// One draw call as it reaches GL, for a recorder (`Renderer::setDrawRecorder`). The pointers are
/// valid only during the recorder's call; positions are in world space (design points).
struct RecordedDraw {
    uint32_t texture = 0;  ///< GL texture name
    const GLProgram* program = nullptr;
    BlendFunc blend = BlendFunc::ALPHA_PREMULTIPLIED;
    const Mat4* projection = nullptr;
    uint32_t framebuffer = 0;
    /// Clipping levels in force; `markingStencil`: this draw only marks the innermost one.
    int clipDepth = 0;
    bool markingStencil = false;
    const TexturedVertex* vertices = nullptr;
    size_t vertexCount = 0;
    const uint16_t* indices = nullptr;
    size_t indexCount = 0;
    /// Not a draw: a frame begins (`beginFrame`).
    bool frameStart = false;
};

/// Draws 2D geometry with GLES2 for the nodes of the scene tree.
///
/// Submissions are kept in one pending batch while texture, program, blend function and the
/// program's uniforms stay the same; anything else (a different state, a custom command, a
/// clipping or render-target change, `render()`, `endFrame()`) sends the batch to GL first. So
/// everything reaches GL in the order nodes drew it, and only consecutive draws are merged: keep
/// sprites of one sheet next to each other in drawing order to get one draw call for them.
///
/// Vertices are given in node space with the node-to-world transform; the renderer transforms them
/// on the CPU so that nodes with different transforms share a batch. World space is design points:
/// (0, 0) the bottom-left corner of the screen (or of the render texture being drawn into).
///
/// Every member is for the render thread, with the renderer's GL context current.
class Renderer {
public:
    /// Most nested clipping levels (one stencil bit each).
    static constexpr int kMaxClipDepth = 8;

    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Makes buffers and the standard programs in the current context. False (and a log line) when
    /// GL refuses; the renderer must not be used then.
    bool init();
    /// Drops GL objects owned by the renderer, the program cache and the texture cache; call while
    /// the context is still current (the destructor does it too when not done).
    void shutdown();

    // Frames ------------------------------------------------------------------------------------
    /// Starts a frame on the default framebuffer: viewport of `framePixels`, the 2D projection of
    /// `designSize` points, counters reset, blending on, depth test off.
    void beginFrame(const Size& framePixels, const Size& designSize);
    /// Clears the bound target's colour, depth and stencil.
    void clear(const Color4F& color);
    /// Sends what is pending and ends the frame's counters.
    void endFrame();
    /// Sends every pending submission to GL now (the "render queued commands" step).
    void render();

    // Submitting --------------------------------------------------------------------------------
    /// Draws `count` quads whose vertices are in node space; `transform` maps them to world space.
    void drawQuads(const DrawState& state, const TexturedQuad* quads, size_t count,
                   const AffineTransform& transform);
    void drawQuad(const DrawState& state, const TexturedQuad& quad,
                  const AffineTransform& transform) {
        drawQuads(state, &quad, 1, transform);
    }
    /// Draws indexed triangles (three indices each, into `vertices`) in node space.
    void drawTriangles(const DrawState& state, const TexturedVertex* vertices, size_t vertexCount,
                       const uint16_t* indices, size_t indexCount,
                       const AffineTransform& transform);
    /// Runs `command` in drawing order: all earlier submissions have reached GL when it runs, so it
    /// may call GL directly (glReadPixels, glColorMask, its own draws). A command that changes GL
    /// state other than the colour mask should restore it, or call `resetState()` when done.
    void addCustomCommand(const std::function<void()>& command);
    /// Sets the GL state the renderer relies on again (program, buffers, blending, attributes)
    /// after foreign GL calls.
    void resetState();

    // Projection --------------------------------------------------------------------------------
    /// World (design points) to clip space for the target being drawn into.
    const Mat4& getProjection() const { return projection_; }
    /// Replaces the projection until the matching pop; pending draws are sent first.
    void pushProjection(const Mat4& projection);
    void popProjection();

    // Render targets ----------------------------------------------------------------------------
    /// Draws into `framebuffer` of `pixelWidth` x `pixelHeight` with the 2D projection of
    /// `pointSize` until the matching `popRenderTarget`. Clipping levels start afresh inside it.
    void pushRenderTarget(uint32_t framebuffer, int pixelWidth, int pixelHeight,
                          const Size& pointSize);
    void popRenderTarget();
    /// The framebuffer being drawn into (0 for the window or pbuffer).
    uint32_t getCurrentFramebuffer() const;

    // Clipping ----------------------------------------------------------------------------------
    /// Starts a clipping level: what is drawn until `beginClipContent` only marks the stencil
    /// (no colour). With `alphaThreshold` below 1 a fragment marks only where its alpha is above
    /// the threshold (every program is replaced by the alpha-test program meanwhile). False when
    /// the levels run out (kMaxClipDepth); the caller then draws its content unclipped and must not
    /// call the other clipping functions for this level.
    bool beginClipStencil(bool inverted, float alphaThreshold);
    /// Ends the stencil of the innermost level: what follows draws only inside it (outside when
    /// inverted) and inside every enclosing level.
    void beginClipContent();
    /// Ends the innermost level.
    void endClip();
    int getClipDepth() const;

    // Counters ----------------------------------------------------------------------------------
    /// Draw calls sent since `beginFrame` (custom commands' own GL draws are not counted).
    unsigned getDrawCalls() const { return drawCalls_; }
    /// Draw calls of the last finished frame.
    unsigned getLastFrameDrawCalls() const { return lastFrameDrawCalls_; }
    /// Vertices sent since `beginFrame`.
    size_t getDrawnVertices() const { return drawnVertices_; }

    // Read-back --------------------------------------------------------------------------------
    /// Sends pending draws and reads a rectangle of the bound target's pixels (x, y in pixels from
    /// the bottom-left) into an image with its top row first. The pixels are premultiplied, as
    /// drawn; `Image::encodePNG` turns them back into straight alpha. Empty for an empty rectangle.
    Image readPixels(int x, int y, int width, int height);
    /// The whole bound target.
    Image readTarget();

    // Recording --------------------------------------------------------------------------------
    /// Called with every draw call just before it is sent, with an empty draw (no vertices) for
    /// every custom command, and with `frameStart` as each frame begins; a frame's record lets a
    /// tool replay the same geometry with its own GL code. Empty: nothing is recorded (the default;
    /// costs one test per draw call).
    void setDrawRecorder(std::function<void(const RecordedDraw&)> recorder) {
        recorder_ = std::move(recorder);
    }

    /// The 1x1 opaque white texture bound for untextured draws.
    Texture2D* getWhiteTexture() const { return whiteTexture_.get(); }

private:
    struct Batch;
    struct ClipLevel {
        bool inverted = false;
        GLProgram* savedStencilProgram = nullptr;
    };
    struct TargetState {
        uint32_t framebuffer = 0;
        int viewport[4] = {0, 0, 0, 0};
        Mat4 projection;
        std::vector<ClipLevel> clips;
    };

    bool matchesPending(const DrawState& state, GLProgram* program) const;
    void startBatch(const DrawState& state, GLProgram* program);
    void appendVertices(const TexturedVertex* vertices, size_t count, const AffineTransform& t);
    void flush();
    GLProgram* resolveProgram(const DrawState& state) const;
    void applyClipContentTest();
    void bindTarget(const TargetState& target);

    bool initialised_ = false;
    uint32_t vertexBuffer_ = 0;
    uint32_t indexBuffer_ = 0;
    std::unique_ptr<Batch> pending_;
    std::vector<TexturedVertex> vertices_;
    std::vector<uint16_t> indices_;

    Mat4 projection_;
    std::vector<Mat4> projectionStack_;
    TargetState current_;
    std::vector<TargetState> targetStack_;
    GLProgram* stencilProgram_ = nullptr;  // the alpha-test override while a stencil draws

    RefPtr<Texture2D> whiteTexture_;
    std::function<void(const RecordedDraw&)> recorder_;
    bool markingStencil_ = false;
    unsigned drawCalls_ = 0;
    unsigned lastFrameDrawCalls_ = 0;
    size_t drawnVertices_ = 0;
};

}  // namespace engine
