// 300 sprites from 3 sheets drawn by the engine, against a minimal hand-written GLES2 program
// drawing the same 300 textured quads from one buffer, both headless in the same context. Prints
// the engine's draw calls per frame and the ratio of the two frame times.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/window/AppWindow.h"

namespace {

// Writes three sprite sheets to a temporary folder, then draws the same 300 placements through the
// engine's scene and through a small GL program. Both sides read the same picture files and take
// their positions from placements(), so they cover the same pixels. main() fixes the order: sheets
// on disk, window and context, engine scene, peer, registered benchmarks, and then the alternating
// rounds behind the printed ratio. The two sides share one GL context, so each must cope with the
// state the other leaves.
constexpr int kSheets = 3;
constexpr int kSpritesPerSheet = 100;
constexpr int kFrameSize = 32;    // each frame is 32 x 32 pixels
constexpr int kFramesPerRow = 4;  // a sheet is 4 x 4 frames, 128 x 128 pixels
constexpr int kWidth = 1094;
constexpr int kHeight = 614;

// The peer takes x and y as the centre of the quad, in pixels. Sheet runs from 0 to 2, frame from
// 0 to 15.
struct Placement {
    float x, y;
    int sheet, frame;
};

/// Where each sprite goes: a grid over the screen, sheet by sheet.
std::vector<Placement> placements() {
    std::vector<Placement> result;
    for (int sheet = 0; sheet < kSheets; ++sheet) {
        for (int i = 0; i < kSpritesPerSheet; ++i) {
            // Running number 0 to 299, laid out 30 to a row in 10 rows. Sheet 1 with i = 5 gives n
            // = 105, so column 15 and row 3: x = 24 + 525 = 549, y = 24 + 168 = 192. The steps of
            // 35 and 56 exceed the frame size of 32, so sprites never overlap. The peer's draw
            // offsets rely on each sheet's 100 entries being contiguous.
            int n = sheet * kSpritesPerSheet + i;
            result.push_back({24.0f + (n % 30) * 35.0f, 24.0f + (n / 30) * 56.0f, sheet, i % 16});
        }
    }
    return result;
}

// The folder name is joined as it is, so it must end in a slash; main() adds one.
std::string sheetPicture(const std::string& dir, int sheet) {
    return dir + "sheet" + std::to_string(sheet) + ".png";
}

/// Writes the three sheets (a picture and its property list each).
void writeSheets(const std::string& dir) {
    const int size = kFrameSize * kFramesPerRow;
    for (int sheet = 0; sheet < kSheets; ++sheet) {
        std::vector<uint8_t> pixels(size * size * 4);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                uint8_t* p = &pixels[(y * size + x) * 4];
                // Frames are numbered row by row: pixel (40, 70) is in column 1, row 2, so frame 2
                // * 4 + 1 = 9.
                int frame = (y / kFrameSize) * kFramesPerRow + x / kFrameSize;
                // Red tells the sheets apart (40, 120, 200) and green the frames (0 to 225).
                p[0] = static_cast<uint8_t>(80 * sheet + 40);
                p[1] = static_cast<uint8_t>(frame * 15);
                p[2] = static_cast<uint8_t>((x * 2) & 0xff);
                // A round picture with transparent corners, as sprites usually are.
                int dx = x % kFrameSize - kFrameSize / 2, dy = y % kFrameSize - kFrameSize / 2;
                // The circle stays clear of the frame's edge: at dx = 15 or -15 the square is
                // already 225, which is not below the limit. Linear filtering at a frame's border
                // therefore meets only transparent pixels, not the neighbour's picture.
                p[3] = dx * dx + dy * dy < 15 * 15 ? 255 : 0;
            }
        }
        engine::Image image;
        image.initWithRawData(pixels.data(), size, size, false);
        image.saveToFile(sheetPicture(dir, sheet));

        std::ofstream plist(dir + "sheet" + std::to_string(sheet) + ".plist");
        plist << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
              << "<key>frames</key><dict>";
        for (int frame = 0; frame < 16; ++frame) {
            int fx = (frame % kFramesPerRow) * kFrameSize,
                fy = (frame / kFramesPerRow) * kFrameSize;
            // The key has to match the name that buildEngineScene() asks for, and the sheet number
            // keeps the keys of the three sheets distinct in the one cache. Frame 9 is written as
            // {{32,64},{32,32}}. A zero offset and a source size equal to the frame mean that
            // nothing was trimmed.
            plist << "<key>s" << sheet << "_" << frame
                  << ".png</key><dict><key>frame</key><string>{{" << fx << "," << fy << "},{"
                  << kFrameSize << "," << kFrameSize
                  << "}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                  << "<key>sourceSize</key><string>{" << kFrameSize << "," << kFrameSize
                  << "}</string></dict>";
        }
        plist << "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
              << "<key>textureFileName</key><string>sheet" << sheet << ".png</string></dict>"
              << "</dict></plist>\n";
    }
}

/// The engine's side: a scene with one layer per sheet holding its 100 sprites.
engine::Scene* buildEngineScene(const std::string& dir) {
    auto* frames = engine::SpriteFrameCache::getInstance();
    // The frames have to be registered before any sprite is created by frame name.
    for (int sheet = 0; sheet < kSheets; ++sheet) {
        frames->addSpriteFramesWithFile(dir + "sheet" + std::to_string(sheet) + ".plist");
    }
    engine::Scene* scene = engine::Scene::create();
    std::vector<engine::Node*> layers;
    for (int sheet = 0; sheet < kSheets; ++sheet) {
        // One parent per sheet, with the sheet number as z-order, keeps sprites of the same
        // texture next to each other in drawing order, which is what lets a renderer join them
        // into few draw calls.
        layers.push_back(engine::Node::create());
        scene->addChild(layers.back(), sheet);
    }
    for (const Placement& p : placements()) {
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(
            "s" + std::to_string(p.sheet) + "_" + std::to_string(p.frame) + ".png");
        if (!sprite)
            continue;
        sprite->setPosition(p.x, p.y);
        layers[p.sheet]->addChild(sprite);
    }
    return scene;
}

/// The peer: one program, one vertex buffer with all 300 quads in clip space, one index buffer,
/// one texture per sheet and a draw call per sheet. Nothing is rebuilt between frames.
class MinimalProgram {
public:
    // Needs a current GL context and the sheets already on disk. Returns false if the program does
    // not link or a picture does not load; the buffers are filled last, so drawFrame() may be used
    // only after true.
    bool init(const std::string& dir) {
        const char* vertexSource =
            "attribute vec2 a_position; attribute vec2 a_texCoord; varying vec2 v_texCoord;"
            "void main() { gl_Position = vec4(a_position, 0.0, 1.0); v_texCoord = a_texCoord; }";
        const char* fragmentSource =
            "precision mediump float; uniform sampler2D u_texture; varying vec2 v_texCoord;"
            "void main() { gl_FragColor = texture2D(u_texture, v_texCoord); }";
        program_ = glCreateProgram();
        GLuint shaders[] = {compile(GL_VERTEX_SHADER, vertexSource),
                            compile(GL_FRAGMENT_SHADER, fragmentSource)};
        for (GLuint shader : shaders)
            glAttachShader(program_, shader);
        // Locations take effect at the next link, so they are bound before it. Fixing them at 0
        // and 1 lets drawFrame() use the numbers without a lookup.
        glBindAttribLocation(program_, 0, "a_position");
        glBindAttribLocation(program_, 1, "a_texCoord");
        glLinkProgram(program_);
        GLint linked = 0;
        glGetProgramiv(program_, GL_LINK_STATUS, &linked);
        if (!linked)
            return false;

        for (int sheet = 0; sheet < kSheets; ++sheet) {
            engine::Image image;
            if (!image.initWithImageFile(sheetPicture(dir, sheet)))
                return false;
            // Matches the GL_ONE, GL_ONE_MINUS_SRC_ALPHA blending in drawFrame(). Without it the
            // transparent corners would still add their colour and show as squares.
            image.premultiplyAlpha();
            glGenTextures(1, &textures_[sheet]);
            glBindTexture(GL_TEXTURE_2D, textures_[sheet]);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.getWidth(), image.getHeight(), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, image.getData());
            // There are no mipmaps, and GL's default minifying filter expects them; left at that,
            // the texture would be incomplete and sample as black.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }

        std::vector<float> vertices;
        std::vector<uint16_t> indices;
        // A float, so that the divisions below are not integer ones. Frame 9 gets u from 0.25 to
        // 0.5 and v from 0.5 to 0.75.
        const float sheetSize = kFrameSize * kFramesPerRow;
        for (const Placement& p : placements()) {
            float u0 = (p.frame % kFramesPerRow) * kFrameSize / sheetSize;
            float v0 = (p.frame / kFramesPerRow) * kFrameSize / sheetSize;
            float u1 = u0 + kFrameSize / sheetSize, v1 = v0 + kFrameSize / sheetSize;
            // Maps pixels to clip space, where 0 to kWidth becomes -1 to 1. A sprite at x = 24
            // covers pixels 8 to 40, which is about -0.985 to -0.927.
            float x0 = (p.x - kFrameSize / 2) / kWidth * 2 - 1,
                  x1 = (p.x + kFrameSize / 2) / kWidth * 2 - 1;
            float y0 = (p.y - kFrameSize / 2) / kHeight * 2 - 1,
                  y1 = (p.y + kFrameSize / 2) / kHeight * 2 - 1;
            // Each vertex is 4 floats, so this is the number of vertices so far: 0 for the first
            // quad, 4 for the second. The last quad starts at 1196, so its indices fit easily in
            // 16 bits.
            auto base = static_cast<uint16_t>(vertices.size() / 4);
            // Corners in the order bottom left, bottom right, top left, top right, each as x, y,
            // u, v. The bottom corners take v1 because the picture's first row is uploaded at v =
            // 0 while clip space y points up.
            float quad[] = {x0, y0, u0, v1, x1, y0, u1, v1, x0, y1, u0, v0, x1, y1, u1, v0};
            vertices.insert(vertices.end(), quad, quad + 16);
            // Two triangles that share the diagonal, both counter-clockwise; for base 4 they are
            // 4, 5, 6 and 6, 5, 7.
            uint16_t quadIndices[] = {base,
                                      uint16_t(base + 1),
                                      uint16_t(base + 2),
                                      uint16_t(base + 2),
                                      uint16_t(base + 1),
                                      uint16_t(base + 3)};
            indices.insert(indices.end(), quadIndices, quadIndices + 6);
        }
        glGenBuffers(1, &vertexBuffer_);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
        glBufferData(GL_ARRAY_BUFFER, vertices.size() * sizeof(float), vertices.data(),
                     GL_STATIC_DRAW);
        glGenBuffers(1, &indexBuffer_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(uint16_t), indices.data(),
                     GL_STATIC_DRAW);
        return true;
    }

    // Sets target, viewport, program, blending, buffers and attributes again on each call, because
    // the engine draws in the same context between rounds and may have changed them.
    void drawFrame() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glUseProgram(program_);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        // This program has no attribute 2, but the engine may have left that array enabled.
        glDisableVertexAttribArray(2);
        // With a buffer bound, the last argument is a byte offset. A vertex takes 16 bytes:
        // position at 0, texture coordinates at 8.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<void*>(8));
        // The sampler uniform is never set, so it keeps its initial value 0, which is this texture
        // unit.
        glActiveTexture(GL_TEXTURE0);
        for (int sheet = 0; sheet < kSheets; ++sheet) {
            glBindTexture(GL_TEXTURE_2D, textures_[sheet]);
            // The offset is in bytes: sheet 1 starts at 1 * 100 * 6 * 2 = 1200, after the 600
            // indices of sheet 0.
            glDrawElements(
                GL_TRIANGLES, kSpritesPerSheet * 6, GL_UNSIGNED_SHORT,
                reinterpret_cast<void*>(sheet * kSpritesPerSheet * 6 * sizeof(uint16_t)));
        }
    }

    // Must run while the context still exists, so main() calls it before closing the window.
    void release() {
        glDeleteBuffers(1, &vertexBuffer_);
        glDeleteBuffers(1, &indexBuffer_);
        glDeleteTextures(kSheets, textures_);
        glDeleteProgram(program_);
    }

private:
    // The compile status is not read here; a shader that failed to compile makes the link fail,
    // which init() checks.
    static GLuint compile(GLenum kind, const char* source) {
        GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        return shader;
    }

    GLuint program_ = 0;
    GLuint vertexBuffer_ = 0, indexBuffer_ = 0;
    GLuint textures_[kSheets] = {};
};

// Benchmark functions receive only their state, so main() passes its own local objects through
// these pointers. Both are set before the benchmarks run, and main() keeps owning the objects.
engine::AppWindow* window = nullptr;
MinimalProgram* minimal = nullptr;

void BM_EngineSprites(benchmark::State& state) {
    engine::Director* director = engine::Director::getInstance();
    for (auto _ : state) {
        director->stepFrame(1.0f / 60);
        glFinish();  // llvmpipe draws on its own threads; count the pixels, not the queueing
    }
    // The count of the last frame alone, not a sum over the iterations.
    state.counters["draw_calls"] = window->getRenderer()->getLastFrameDrawCalls();
}
BENCHMARK(BM_EngineSprites)->Unit(benchmark::kMicrosecond);

void BM_MinimalGLES2(benchmark::State& state) {
    for (auto _ : state) {
        minimal->drawFrame();
        glFinish();
    }
    // Known without measuring, as drawFrame() issues one call per sheet.
    state.counters["draw_calls"] = kSheets;
}
BENCHMARK(BM_MinimalGLES2)->Unit(benchmark::kMicrosecond);

/// Frame times of both sides measured in alternating rounds, so that a change in the machine's
/// load hits both alike; returns the median microseconds per frame of each.
std::pair<double, double> pairedMedians(int rounds, int framesPerRound) {
    using Clock = std::chrono::steady_clock;
    engine::Director* director = engine::Director::getInstance();
    std::vector<double> engineTimes, peerTimes;
    for (int round = 0; round < rounds; ++round) {
        // One clock reading ends the engine's share and starts the peer's. Finishing GL after
        // every frame keeps work queued by one side from being timed as the other's.
        Clock::time_point start = Clock::now();
        for (int i = 0; i < framesPerRound; ++i) {
            director->stepFrame(1.0f / 60);
            glFinish();
        }
        Clock::time_point middle = Clock::now();
        for (int i = 0; i < framesPerRound; ++i) {
            minimal->drawFrame();
            glFinish();
        }
        Clock::time_point end = Clock::now();
        // Each round gives a mean per frame: 25 frames in 5000 us count as 200 us. The median is
        // then taken over the rounds.
        engineTimes.push_back(std::chrono::duration<double, std::micro>(middle - start).count() /
                              framesPerRound);
        peerTimes.push_back(std::chrono::duration<double, std::micro>(end - middle).count() /
                            framesPerRound);
    }
    // Sorts the list in place and needs at least one round; with 40 rounds it picks index 20, the
    // upper of the two middle values.
    auto median = [](std::vector<double>& values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    return {median(engineTimes), median(peerTimes)};
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // The process id keeps runs at the same time from sharing a folder, which matters because it
    // is deleted at the end.
    std::string dir = (std::filesystem::temp_directory_path() /
                       ("bench-render-sprites-" + std::to_string(::getpid())))
                          .string() +
                      "/";
    std::filesystem::create_directories(dir);
    writeSheets(dir);

    engine::AppWindow appWindow;
    engine::AppWindow::Options options;
    options.context.width = kWidth;
    options.context.height = kHeight;
    if (!appWindow.open(options)) {
        std::fprintf(stderr, "no headless GL context\n");
        return 1;
    }
    window = &appWindow;
    engine::Director* director = engine::Director::getInstance();
    // The design size equals the window's, so one scene unit is one pixel and the engine's
    // positions agree with the peer's quads.
    director->setDesignResolutionSize(kWidth, kHeight, engine::ResolutionPolicy::FIXED_HEIGHT);
    director->runWithScene(buildEngineScene(dir));
    // Draws one frame ahead of the measurements: the draw call count printed next needs one, and
    // first-frame work stays out of the timings.
    director->stepFrame(1.0f / 60);
    std::printf("engine: %u draw calls per frame for %d sprites from %d sheets\n",
                appWindow.getRenderer()->getLastFrameDrawCalls(), kSheets * kSpritesPerSheet,
                kSheets);

    MinimalProgram peer;
    if (!peer.init(dir)) {
        std::fprintf(stderr, "the minimal GLES2 program does not build\n");
        return 1;
    }
    minimal = &peer;

    benchmark::RunSpecifiedBenchmarks();
    // 40 rounds of 25 frames make 1000 frames for each side.
    auto [engineTime, peerTime] = pairedMedians(40, 25);
    std::printf("paired medians: engine frame %.1f us, minimal GLES2 frame %.1f us: %.2fx\n",
                engineTime, peerTime, engineTime / peerTime);

    // GL objects and cached frames are given up before the window that holds their context is
    // closed.
    peer.release();
    director->reset();
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    appWindow.close();
    std::filesystem::remove_all(dir);
    return 0;
}
