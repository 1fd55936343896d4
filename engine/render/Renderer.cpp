// Sections, in order: init and shut-down; frames; submitting: programs, batches of quads and
// triangles, custom commands and the flush; projection; render targets; clipping with the stencil;
// read-back.

#include "engine/render/Renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstddef>
#include <limits>

#include "engine/base/Log.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

// Collects 2D geometry on the CPU and sends it to GLES2 in submission order, merging neighbours
// that share texture, program and blending. The draw methods settle the program, open a new batch
// when the state differs or the batch is full, and append world-space vertices to arrays that
// `flush` uploads and draws. Projection, framebuffer and stencil test are not stored in the batch
// but apply as they stand at the flush, so the methods that change them flush first. Render
// targets are stacked, each with its own clipping levels. Submissions before a successful `init`
// are dropped.
static_assert(sizeof(TexturedVertex) == 20, "the vertex layout must stay packed");
// `drawQuads` hands an array of quads to `appendVertices` as one run of vertices, which needs four
// vertices per quad with no padding between them.
static_assert(sizeof(TexturedQuad) == 4 * sizeof(TexturedVertex), "a quad is four vertices");

namespace {
// 16-bit indices address at most this many vertices in one draw call.
constexpr size_t kMaxBatchVertices = std::numeric_limits<uint16_t>::max();
}  // namespace

// Holds only the state of the pending draw; its geometry is in `vertices_` and `indices_`. The
// references keep texture and program alive until the flush, even if the node that submitted them
// lets go earlier.
struct Renderer::Batch {
    RefPtr<Texture2D> texture;
    RefPtr<GLProgram> program;
    BlendFunc blend = BlendFunc::ALPHA_PREMULTIPLIED;
};

// Defined here rather than in the header because `pending_` is a `unique_ptr` to `Batch`, which is
// a complete type only in this file.
Renderer::Renderer() = default;

Renderer::~Renderer() {
    shutdown();
}

bool Renderer::init() {
    if (initialised_)
        return true;
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    if (!vertexBuffer_ || !indexBuffer_) {
        log("Renderer: cannot make vertex buffers (is a GL context current?)");
        return false;
    }
    if (!GLProgramCache::getInstance()->loadDefaultGLPrograms()) {
        log("Renderer: the standard shader programs do not build");
        return false;
    }
    const uint8_t white[4] = {255, 255, 255, 255};
    // Stands in for a null texture. Sampling it gives 1 in each channel, so a program that
    // multiplies texture by vertex colour yields the plain vertex colour.
    whiteTexture_ = Texture2D::createWithData(white, 1, 1, true);
    if (!whiteTexture_)
        return false;
    whiteTexture_->setAliasTexParameters();
    // Room for 1024 quads before the arrays grow: 1024 * 4 vertices and 1024 * 6 indices. Clearing
    // them after a flush keeps the capacity.
    vertices_.reserve(4096);
    indices_.reserve(6144);
    initialised_ = true;
    // Binds the two buffers, so it has to come after they are generated.
    resetState();
    return true;
}

// Goes from users to resources: the pending batch is drawn while its program, texture and buffers
// still exist, then the caches are emptied, then the renderer's own objects go. A second call
// returns at once, so calling it before the destructor runs is fine.
void Renderer::shutdown() {
    if (!initialised_)
        return;
    flush();
    TextureCache::getInstance()->waitForQuit();
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    TextureCache::getInstance()->removeAllTextures();
    GLProgramCache::getInstance()->purge();
    whiteTexture_.reset();
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &indexBuffer_);
    vertexBuffer_ = indexBuffer_ = 0;
    // Cleared last, because `flush` above discards the pending geometry instead of drawing it when
    // this is false.
    initialised_ = false;
}

// Frames ----------------------------------------------------------------------------------------

void Renderer::beginFrame(const Size& framePixels, const Size& designSize) {
    // Leftover geometry is drawn with the old target and projection, and before the counters are
    // zeroed, so it does not count towards the new frame.
    flush();
    drawCalls_ = 0;
    drawnVertices_ = 0;
    // Pushes left unmatched in the previous frame are dropped here, so they cannot carry over into
    // this one.
    targetStack_.clear();
    projectionStack_.clear();
    current_ = TargetState();
    current_.viewport[2] = static_cast<int>(framePixels.width);
    current_.viewport[3] = static_cast<int>(framePixels.height);
    projection_ = Mat4::orthographic(0, designSize.width, 0, designSize.height);
    stencilProgram_ = nullptr;
    markingStencil_ = false;
    if (recorder_) {
        RecordedDraw start;
        start.projection = &projection_;
        start.frameStart = true;
        recorder_(start);
    }
    resetState();
    // With no clipping levels in the fresh target state, this also turns the stencil test off.
    bindTarget(current_);
}

void Renderer::clear(const Color4F& color) {
    flush();
    glClearColor(color.r, color.g, color.b, color.a);
    glClearDepthf(1);
    glClearStencil(0);
    // `glClear` obeys the write masks. Inside clipped content the stencil mask is 0, which would
    // leave the stencil buffer uncleared, so both masks are opened first and
    // `applyClipContentTest` closes the stencil mask again afterwards.
    glStencilMask(0xff);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    applyClipContentTest();
}

void Renderer::endFrame() {
    flush();
    lastFrameDrawCalls_ = drawCalls_;
}

void Renderer::render() {
    flush();
}

// Submitting ------------------------------------------------------------------------------------

GLProgram* Renderer::resolveProgram(const DrawState& state) const {
    // The alpha-test override wins even over a program the caller chose, so that a stencil's shape
    // follows the alpha of what is drawn. After it come the caller's program and then the standard
    // one; callers drop the submission if the result is null.
    if (stencilProgram_)
        return stencilProgram_;
    if (state.program)
        return state.program;
    return GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_POSITION_TEXTURE_COLOR);
}

bool Renderer::matchesPending(const DrawState& state, GLProgram* program) const {
    // Null is compared as the white texture, just as `startBatch` stores it, so consecutive
    // untextured draws match each other.
    Texture2D* texture = state.texture ? state.texture : whiteTexture_.get();
    return pending_ && pending_->texture.get() == texture && pending_->program.get() == program &&
           pending_->blend == state.blend;
}

// Overwrites the state of the pending batch, so geometry already collected must be flushed before
// this is called.
void Renderer::startBatch(const DrawState& state, GLProgram* program) {
    if (!pending_)
        pending_ = std::make_unique<Batch>();
    pending_->texture = state.texture ? state.texture : whiteTexture_.get();
    pending_->program = program;
    pending_->blend = state.blend;
}

// Copies first and transforms the copies in place, leaving the caller's vertices untouched. Since
// positions are in world space from here on, nodes with different transforms can share a batch.
void Renderer::appendVertices(const TexturedVertex* vertices, size_t count,
                              const AffineTransform& t) {
    size_t first = vertices_.size();
    vertices_.insert(vertices_.end(), vertices, vertices + count);
    for (size_t i = first; i < vertices_.size(); ++i) {
        vertices_[i].position = t.apply(vertices_[i].position);
    }
}

void Renderer::drawQuads(const DrawState& state, const TexturedQuad* quads, size_t count,
                         const AffineTransform& transform) {
    if (!initialised_ || !quads || count == 0)
        return;
    GLProgram* program = resolveProgram(state);
    if (!program)
        return;
    // Splits a large submission over several draw calls. With an empty batch, 20000 quads go as
    // (65535 - 0) / 4 = 16383 quads, or 65532 vertices; another four would pass 65535, so the next
    // round flushes and takes the remaining 3617.
    for (size_t done = 0; done < count;) {
        if (!matchesPending(state, program) || vertices_.size() + 4 > kMaxBatchVertices) {
            flush();
            startBatch(state, program);
        }
        size_t room = (kMaxBatchVertices - vertices_.size()) / 4;
        size_t take = std::min(room, count - done);
        for (size_t i = 0; i < take; ++i) {
            // The vertices are appended only after this loop, so `vertices_.size()` stays put and
            // `i * 4` supplies the offset. With 8 vertices pending, the second quad starts at 8 +
            // 4 = 12.
            auto base = static_cast<uint16_t>(vertices_.size() + i * 4);
            // Two triangles, 0-1-2 and 2-1-3 counted from `base`, that share the edge between
            // vertices 1 and 2.
            const uint16_t quadIndices[6] = {base,
                                             static_cast<uint16_t>(base + 1),
                                             static_cast<uint16_t>(base + 2),
                                             static_cast<uint16_t>(base + 2),
                                             static_cast<uint16_t>(base + 1),
                                             static_cast<uint16_t>(base + 3)};
            indices_.insert(indices_.end(), quadIndices, quadIndices + 6);
        }
        appendVertices(&quads[done].bl, take * 4, transform);
        done += take;
    }
}

void Renderer::drawTriangles(const DrawState& state, const TexturedVertex* vertices,
                             size_t vertexCount, const uint16_t* indices, size_t indexCount,
                             const AffineTransform& transform) {
    if (!initialised_ || !vertices || !indices || vertexCount == 0 || indexCount < 3)
        return;
    // Unlike quads, a triangle submission is not split, since its indices may refer to any of its
    // vertices; it has to fit one batch whole.
    if (vertexCount > kMaxBatchVertices) {
        log("Renderer: %zu vertices in one submission; at most %zu are drawn at once", vertexCount,
            kMaxBatchVertices);
        return;
    }
    // Indices are shifted by the batch's vertex count below, so one out of range would pick up
    // another submission's vertices or run past the buffer. One bad index drops the whole
    // submission before anything is appended.
    for (size_t i = 0; i < indexCount; ++i) {
        if (indices[i] >= vertexCount) {
            log("Renderer: triangle index %u out of %zu vertices; submission dropped", indices[i],
                vertexCount);
            return;
        }
    }
    GLProgram* program = resolveProgram(state);
    if (!program)
        return;
    if (!matchesPending(state, program) || vertices_.size() + vertexCount > kMaxBatchVertices) {
        flush();
        startBatch(state, program);
    }
    size_t base = vertices_.size();
    // Drops a trailing incomplete triangle: 8 indices give 8 - 2 = 6. Left in, the extra indices
    // would shift the grouping by three of everything batched after them.
    size_t whole = indexCount - indexCount % 3;
    for (size_t i = 0; i < whole; ++i)
        indices_.push_back(static_cast<uint16_t>(base + indices[i]));
    appendVertices(vertices, vertexCount, transform);
}

// The command runs right here rather than being queued; flushing first is what keeps it in drawing
// order. The recorder is told even when the command is empty.
void Renderer::addCustomCommand(const std::function<void()>& command) {
    flush();
    if (recorder_) {
        RecordedDraw custom;
        custom.projection = &projection_;
        custom.framebuffer = current_.framebuffer;
        custom.clipDepth = getClipDepth();
        recorder_(custom);
    }
    if (command)
        command();
}

// Uploads the collected geometry, sets program, texture and blending, and issues one draw call. It
// leaves the stencil state, framebuffer and projection as they are, so callers must flush before
// changing those. With nothing to draw, or before `init`, it just empties the arrays.
void Renderer::flush() {
    if (!pending_ || indices_.empty() || !initialised_) {
        vertices_.clear();
        indices_.clear();
        return;
    }
    Batch& batch = *pending_;
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(vertices_.size() * sizeof(TexturedVertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices_.size() * sizeof(uint16_t)), indices_.data(),
                 GL_STREAM_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(TexturedVertex));
    glEnableVertexAttribArray(GLProgram::ATTRIB_POSITION);
    glEnableVertexAttribArray(GLProgram::ATTRIB_COLOR);
    glEnableVertexAttribArray(GLProgram::ATTRIB_TEX_COORD);
    // With a buffer bound to `GL_ARRAY_BUFFER`, the pointer arguments are byte offsets into that
    // buffer.
    glVertexAttribPointer(GLProgram::ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(TexturedVertex, position)));
    // `GL_TRUE` normalises the colour bytes, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(GLProgram::ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(TexturedVertex, color)));
    glVertexAttribPointer(GLProgram::ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(TexturedVertex, texCoord)));

    batch.program->use();
    batch.program->setBuiltinUniforms(projection_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, batch.texture->getName());
    if (batch.blend == BlendFunc::DISABLE) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        // Straight-alpha factors applied to alpha itself would give a*a + dst*(1-a); coverage
        // must add up as a + dst*(1-a) so that render textures saved with alpha come out right.
        GLenum alphaSrc = batch.blend.src == GL_SRC_ALPHA ? GL_ONE : batch.blend.src;
        glBlendFuncSeparate(batch.blend.src, batch.blend.dst, alphaSrc, batch.blend.dst);
    }
    // Reported before the arrays are cleared, because the record points straight into them.
    if (recorder_) {
        RecordedDraw draw;
        draw.texture = batch.texture->getName();
        draw.program = batch.program.get();
        draw.blend = batch.blend;
        draw.projection = &projection_;
        draw.framebuffer = current_.framebuffer;
        draw.clipDepth = getClipDepth();
        draw.markingStencil = markingStencil_;
        draw.vertices = vertices_.data();
        draw.vertexCount = vertices_.size();
        draw.indices = indices_.data();
        draw.indexCount = indices_.size();
        recorder_(draw);
    }
    // The null pointer means offset 0 in the bound index buffer.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_SHORT, nullptr);
    ++drawCalls_;
    drawnVertices_ += vertices_.size();
    vertices_.clear();
    indices_.clear();
    pending_->texture.reset();
    pending_->program.reset();
    // Dropping the batch makes the next `matchesPending` fail, so the next submission sets its
    // state afresh.
    pending_.reset();
}

void Renderer::resetState() {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
}

// Projection ------------------------------------------------------------------------------------

void Renderer::pushProjection(const Mat4& projection) {
    // Pending geometry has to be drawn with the projection it was submitted under, which `flush`
    // reads from `projection_`.
    flush();
    projectionStack_.push_back(projection_);
    projection_ = projection;
}

void Renderer::popProjection() {
    if (projectionStack_.empty())
        return;
    flush();
    projection_ = projectionStack_.back();
    projectionStack_.pop_back();
}

// Render targets --------------------------------------------------------------------------------

void Renderer::pushRenderTarget(uint32_t framebuffer, int pixelWidth, int pixelHeight,
                                const Size& pointSize) {
    flush();
    // The live projection is in `projection_`, not in `current_`, so it is copied into the saved
    // state for `popRenderTarget` to restore.
    TargetState saved = current_;
    saved.projection = projection_;
    targetStack_.push_back(saved);
    // A fresh state has no clipping levels: the marked stencil bits belong to the framebuffer
    // being left. The outer levels wait in the saved state and apply again after the pop.
    current_ = TargetState();
    current_.framebuffer = framebuffer;
    current_.viewport[2] = pixelWidth;
    current_.viewport[3] = pixelHeight;
    projection_ = Mat4::orthographic(0, pointSize.width, 0, pointSize.height);
    bindTarget(current_);
}

void Renderer::popRenderTarget() {
    if (targetStack_.empty())
        return;
    flush();
    current_ = targetStack_.back();
    targetStack_.pop_back();
    projection_ = current_.projection;
    // Rebinds framebuffer and viewport, and sets the stencil test again for the clipping levels of
    // the restored target.
    bindTarget(current_);
}

uint32_t Renderer::getCurrentFramebuffer() const {
    return current_.framebuffer;
}

void Renderer::bindTarget(const TargetState& target) {
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(target.viewport[0], target.viewport[1], target.viewport[2], target.viewport[3]);
    applyClipContentTest();
}

// Clipping --------------------------------------------------------------------------------------

bool Renderer::beginClipStencil(bool inverted, float alphaThreshold) {
    // Earlier geometry must be drawn under the old stencil test, and before the alpha-test
    // program's threshold is changed below.
    flush();
    if (current_.clips.size() >= static_cast<size_t>(kMaxClipDepth)) {
        log("Renderer: clipping nested deeper than %d levels; drawn unclipped", kMaxClipDepth);
        return false;
    }
    // The bit follows from the depth before this level is added: with two levels already open it
    // is 1 << 2 = 4. Eight levels use up the eight stencil bits.
    const GLuint bit = 1u << current_.clips.size();
    ClipLevel level;
    level.inverted = inverted;
    // Kept so that the override in force outside this level returns once its stencil has been
    // drawn.
    level.savedStencilProgram = stencilProgram_;
    current_.clips.push_back(level);

    glEnable(GL_STENCIL_TEST);
    // Only this level's bit is cleared and then written; the enclosing levels' bits stay.
    glStencilMask(bit);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    // Every fragment of the stencil fails the test, so it marks the bit and never reaches colour.
    glStencilFunc(GL_NEVER, bit, bit);
    glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
    markingStencil_ = true;

    // Without a threshold below 1, draws keep their own programs, and each fragment they produce
    // marks the stencil, however transparent.
    stencilProgram_ = nullptr;
    if (alphaThreshold < 1) {
        GLProgram* alphaTest = GLProgramCache::getInstance()->getGLProgram(
            GLProgram::SHADER_POSITION_TEXTURE_COLOR_ALPHA_TEST);
        if (alphaTest) {
            alphaTest->setUniformFloat(GLProgram::UNIFORM_NAME_ALPHA_VALUE, alphaThreshold);
            stencilProgram_ = alphaTest;
        }
    }
    return true;
}

void Renderer::beginClipContent() {
    if (current_.clips.empty())
        return;
    // The stencil's own shapes may still be pending; they must be drawn while the test is set to
    // mark, or they would show up as content.
    flush();
    markingStencil_ = false;
    stencilProgram_ = current_.clips.back().savedStencilProgram;
    applyClipContentTest();
}

void Renderer::endClip() {
    if (current_.clips.empty())
        return;
    // The last content has to be drawn while this level still clips it. The level's bit can stay
    // set in the buffer, since the test no longer looks at it and the next level at this depth
    // clears it.
    flush();
    markingStencil_ = false;
    stencilProgram_ = current_.clips.back().savedStencilProgram;
    current_.clips.pop_back();
    applyClipContentTest();
}

int Renderer::getClipDepth() const {
    return static_cast<int>(current_.clips.size());
}

// Sets one test that covers the open levels together: a fragment passes where the bit of each
// normal level is set and that of each inverted level is clear. For normal, inverted, normal, the
// mask is 1 + 2 + 4 = 7 and the reference 1 + 4 = 5.
void Renderer::applyClipContentTest() {
    if (current_.clips.empty()) {
        glDisable(GL_STENCIL_TEST);
        glStencilMask(0xff);
        return;
    }
    GLuint mask = 0, ref = 0;
    for (size_t i = 0; i < current_.clips.size(); ++i) {
        mask |= 1u << i;
        if (!current_.clips[i].inverted)
            ref |= 1u << i;
    }
    glEnable(GL_STENCIL_TEST);
    // Content must not alter the marks it is tested against. `beginClipStencil` opens the mask
    // again for its own bit.
    glStencilMask(0);
    glStencilFunc(GL_EQUAL, static_cast<GLint>(ref), mask);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

// Read-back -------------------------------------------------------------------------------------

Image Renderer::readPixels(int x, int y, int width, int height) {
    flush();
    Image image;
    if (width <= 0 || height <= 0)
        return image;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    // Sets the row alignment the buffer size assumes, in case other GL code changed it. At 8, a
    // row of 3 pixels would take 16 bytes instead of 12 and the read would overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    image.initWithRawData(pixels.data(), width, height, true);
    // GL returns the bottom row first, while an `Image` here has its top row first.
    image.flipVertically();
    return image;
}

// Relies on the viewport spanning the whole target, as `beginFrame` and `pushRenderTarget` set it.
Image Renderer::readTarget() {
    return readPixels(current_.viewport[0], current_.viewport[1], current_.viewport[2],
                      current_.viewport[3]);
}

}  // namespace engine
