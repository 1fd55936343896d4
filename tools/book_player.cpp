// Plays a picture book: in a window where one is asked for and a display exists (the mouse taps
// the page, the buttons turn it), headless otherwise, where it turns every page, taps the
// touchable sprites, drags the draggable ones to their targets, and writes a PNG of each page and
// a contact sheet of them all.
//
// book_player [--window] [--frames N] [--screenshot last.png] [--out DIR] [BOOK]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TouchInjector.h"
#include "engine/ui/Menu.h"
#include "engine/window/AppWindow.h"
#include "player/BookController.h"
#include "player/BookParser.h"
#include "player/PageLayer.h"
#include "player/PixelCollision.h"
#include "player/game/GameAutoPlayer.h"
#include "player/game/GameLayer.h"

namespace {

// Every wait in the headless run is a count of these steps, so `frames(45)` stands for 0.75 s of
// app time, however long it really takes.
constexpr float kFrame = 1.0f / 60;
// Relative to the working directory, so sample names are found only when the tool starts in the
// project's root.
constexpr const char* kBooksFolder = "build/default/books/";

constexpr const char* kUsage =
    "usage: book_player [--window] [--frames N] [--screenshot PNG] [--out DIR] [BOOK]\n"
    "Plays a picture book: headless it turns every page, plays the games and writes a PNG of\n"
    "each page and a contact sheet to DIR (default build/default/book-run); with --window a\n"
    "person plays it.\n"
    "\n"
    "  BOOK              a sample book made by the book maker (feature, the default; games;\n"
    "                    broken), or a book folder: the one holding json.txt, or the one\n"
    "                    holding Iphone1334/\n"
    "  --window          play in a window (where a display exists)\n"
    "  --frames N        window: end after N frames\n"
    "  --screenshot PNG  the last frame as PNG\n"
    "  --out DIR         where the pages' PNGs go\n"
    "  --help            this text\n";

// The defaults are what a run without arguments uses. An empty `screenshot` means that no last
// frame is written.
struct Arguments {
    bool window = false;
    unsigned frames = 0;
    std::string screenshot;
    std::string out = "build/default/book-run";
    std::string book = "feature";
    bool help = false;
};

// The command line, or the one line that says what is wrong with it.
std::optional<Arguments> parseArguments(int argc, char** argv, std::string& wrong) {
    Arguments args;
    // `args.book` starts out as "feature", so its content can't tell whether a book was given;
    // this flag can, and a second name is refused even after an explicit "feature".
    bool named = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A following "--" option does not count as a value, so `--out --window` reports a missing
        // path. A single dash does count: `--frames -5` reaches the number check, and the message
        // can quote "-5".
        const bool hasValue = i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0;
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after this, so a mistake later on the line is still reported instead
            // of the help text.
            args.help = true;
        } else if (arg == "--window") {
            args.window = true;
        } else if (arg == "--out" || arg == "--screenshot") {
            if (!hasValue) {
                wrong = arg + " needs a path";
                return std::nullopt;
            }
            (arg == "--out" ? args.out : args.screenshot) = argv[++i];
        } else if (arg == "--frames") {
            char* end = nullptr;
            const std::string value = hasValue ? argv[++i] : "";
            const long frames = std::strtol(value.c_str(), &end, 10);
            // `end` must have reached the terminator: "12x" stops at the x and is refused. The
            // empty string would pass that test with 0, hence its own check.
            if (value.empty() || *end != '\0' || frames < 0) {
                wrong = "--frames needs a whole number of frames, 0 or more, not \"" + value + "\"";
                return std::nullopt;
            }
            args.frames = static_cast<unsigned>(frames);
        } else if (arg.rfind("-", 0) == 0) {
            // Comes after the known options and takes whatever else starts with a dash; a book
            // folder named that way has to be written as `./-name`.
            wrong = "unknown option \"" + arg + "\"";
            return std::nullopt;
        } else if (named) {
            wrong = "one book at a time: \"" + args.book + "\" and \"" + arg + "\"";
            return std::nullopt;
        } else {
            args.book = arg;
            named = true;
        }
    }
    return args;
}

// The folder holding the book's json.txt: a sample book's name, the folder itself, or the
// folder that holds its Iphone1334/. Empty when there is none.
std::string bookFolder(const std::string& book) {
    namespace fs = std::filesystem;
    // Selects the overload that does not throw, so a candidate that cannot be examined simply
    // counts as not being there.
    std::error_code error;
    const fs::path given(book);
    // The order decides: a folder "games" in the working directory that holds json.txt wins over
    // the sample book "games", which would be build/default/books/games/Iphone1334.
    for (const fs::path& candidate :
         {given, given / "Iphone1334", fs::path(kBooksFolder) / book / "Iphone1334"}) {
        if (fs::is_regular_file(candidate / "json.txt", error))
            return candidate.string();
    }
    return "";
}

// What the headless run carries from page to page. `pages` lists only the PNGs that were really
// written, in page order, and `contactSheet` reads them back from disk.
struct Run {
    engine::AppWindow window;
    std::string out;
    std::vector<std::string> pages;

    void frames(int count) {
        for (int i = 0; i < count; ++i)
            engine::Director::getInstance()->stepFrame(kFrame);
    }

    // Null when no scene runs or the scene has no content layer. Callers cope with both:
    // `touchSprites` returns 0, and the cast to a game layer in `main` gives null. Ask again after
    // each page turn instead of keeping the pointer.
    engine::Node* content() const {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        return scene != nullptr ? scene->getChildByTag(PQ::PageLayer::kContentTag) : nullptr;
    }

    // Taps every sprite that answers touches and drags every draggable one to its target.
    int touchSprites(int page) {
        engine::Node* layer = content();
        if (layer == nullptr)
            return 0;
        int touched = 0;
        PQ::PageData data = PQ::BookController().getPageTypeFromCurrentPage(page);
        for (const auto& entry : data.getSpriteData()) {
            const PQ::SpriteData& sprite = entry.second;
            // The tag links a sprite's entry in the book data to its node on the page; entries
            // without a node are passed over and not counted.
            engine::Node* node = layer->getChildByTag(sprite.getTag());
            if (node == nullptr || sprite.getZOrder() == 0)
                continue;  // z 0: the background
            // The touch goes where the book data places the sprite, not where its node is at the
            // moment. Sprite positions are in the layer's coordinates, the injected touches in
            // world coordinates.
            engine::Vec2 at = layer->convertToWorldSpace(sprite.getPosition());
            if (sprite.getTouchEnable() == "yes") {
                // The offset is added before the conversion, so it is measured in the layer's
                // units and follows the layer's scale.
                engine::Vec2 to =
                    layer->convertToWorldSpace(sprite.getEndPosition() + engine::Vec2(40, 40));
                engine::TouchInjector::touchBegan(1, at);
                // Ten moves, two frames apart: the fifth is halfway and the tenth lies exactly on
                // `to`, so the finger is at the target before it lifts. The division must stay in
                // floating point, or the first nine moves would not leave `at`.
                for (int i = 1; i <= 10; ++i) {
                    engine::TouchInjector::touchMoved(1, at + (to - at) * (i / 10.0f));
                    frames(2);
                }
                engine::TouchInjector::touchEnded(1, to);
            } else {
                engine::TouchInjector::tap(at);
            }
            // Counts the gestures sent, whether or not the sprite reacted.
            ++touched;
            frames(20);
        }
        return touched;
    }

    // False ends the headless run: there is no menu or next button, the button is hidden, or the
    // tap left the page number as it was.
    bool nextPage() {
        PQ::BookParser* parser = PQ::BookParser::getInstance();
        engine::ui::Menu* menu = parser->getPageMenu();
        engine::Node* next =
            menu != nullptr ? menu->getChildByTag(PQ::PageLayer::kPageDownTag) : nullptr;
        if (next == nullptr || !next->isVisible())
            return false;
        int before = parser->getCurrentPage();
        engine::TouchInjector::tapNode(next);
        // 75 frames are 1.25 s of app time. The page number has to change within them, or the turn
        // is taken for the end of the book.
        frames(75);
        return parser->getCurrentPage() != before;
    }

    void contactSheet() {
        const int columns = 3, cellW = 364, cellH = 205, gap = 6;
        // Rounds up, so that a last row that is not full still gets its space: 7 pages give (7 +
        // 2) / 3 = 3 rows.
        int rows = static_cast<int>((pages.size() + columns - 1) / columns);
        int width = columns * (cellW + gap) + gap, height = rows * (cellH + gap) + gap;
        // Starts as opaque white, which remains in the gaps and in cells without a picture.
        std::vector<uint8_t> sheet(static_cast<size_t>(width) * height * 4, 255);
        for (size_t k = 0; k < pages.size(); ++k) {
            engine::Image image;
            // The cell of an unreadable page stays white, and the pages after it keep their
            // places.
            if (!image.initWithImageFile(pages[k]))
                continue;
            // For k = 4 the cell is in column 1, row 1: ox = 6 + 370 = 376 and oy = 6 + 211 = 217.
            int ox = gap + static_cast<int>(k % columns) * (cellW + gap);
            int oy = gap + static_cast<int>(k / columns) * (cellH + gap);
            for (int y = 0; y < cellH; ++y) {
                for (int x = 0; x < cellW; ++x) {
                    // Takes the nearest source pixel without blending. Multiplying before dividing
                    // keeps the integer precision, and since x < cellW the result stays inside the
                    // image: x = 363 of a 1094 wide page reads column 1090.
                    int sx = x * image.getWidth() / cellW, sy = y * image.getHeight() / cellH;
                    // The index relies on four bytes per pixel and rows without padding.
                    const uint8_t* p =
                        image.getData() + (static_cast<size_t>(sy) * image.getWidth() + sx) * 4;
                    uint8_t* d = &sheet[(static_cast<size_t>(oy + y) * width + ox + x) * 4];
                    d[0] = p[0];
                    d[1] = p[1];
                    d[2] = p[2];
                    d[3] = 255;
                }
            }
        }
        engine::Image out;
        out.initWithRawData(sheet.data(), width, height, false);
        // The local image `out` hides the member of the same name, hence `this->`.
        std::string path = this->out + "/contact-sheet.png";
        if (out.saveToFile(path, false))
            std::printf("contact sheet: %s\n", path.c_str());
    }
};

// Ends the run on every road: the scenes and everything they hold go before the GL context
// does. A texture that outlives the context was leaked; that fails the run.
int finish(Run& run, int status) {
    // Must come first: the scenes hold textures and fonts, and `removeUnused` below can only drop
    // atlases that nobody uses any more.
    engine::Director::getInstance()->reset();
    PixelCollision::destroyInstance();
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::FontAtlasCache::getInstance()->removeUnused();
    run.window.close();
    // Counted after the caches are emptied and the window is closed. An earlier failure keeps its
    // own status; only a run that was fine so far turns into 2.
    if (int left = engine::Texture2D::liveTextureCount()) {
        std::printf("book_player: %d textures outlive the GL context\n", left);
        return status == 0 ? 2 : status;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    std::string wrong;
    const std::optional<Arguments> args = parseArguments(argc, argv, wrong);
    if (!args) {
        std::fprintf(stderr, "book_player: %s; see book_player --help\n", wrong.c_str());
        return 2;
    }
    if (args->help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const std::string book = bookFolder(args->book);
    if (book.empty()) {
        std::fprintf(stderr,
                     "book_player: no book at \"%s\": name a sample book (feature, games, "
                     "broken; made by tools/bookmaker/bookmaker.py --out %s) or the folder that "
                     "holds a book's json.txt\n",
                     args->book.c_str(), kBooksFolder);
        return 2;
    }
    engine::AppWindow::CommandLine options;
    options.window = args->window;
    options.frames = args->frames;
    options.screenshot = args->screenshot;
    const std::string out = args->out;
    Run run;
    run.out = out;
    engine::AppWindow::Options windowOptions;
    windowOptions.window = options.window;
    windowOptions.context.width = 1094;
    windowOptions.context.height = 614;
    // Up to here a failure may return directly. Once the window is open, each way out goes through
    // `finish`.
    if (!run.window.open(windowOptions)) {
        std::printf("no GL context: cannot play the book\n");
        return 1;
    }
    auto* director = engine::Director::getInstance();
    director->setDesignResolutionSize(1094, 614, engine::ResolutionPolicy::FIXED_HEIGHT);
    director->setAnimationInterval(1.0 / 60);
    engine::FileUtils::getInstance()->addSearchPath("res");
    director->runWithScene(engine::Scene::create());

    // Done before the book is opened, since the loop below recognises a game page by its content
    // being a `GameLayer`.
    PQ::GameLayer::installAsGamePageFactory();
    PQ::BookParser* parser = PQ::BookParser::getInstance();
    parser->setBookEndCallBack([]() { std::printf("book end\n"); });
    int code = parser->bookJsonParser(book, 0.818f, 0.96f, "android");
    if (code != 0) {
        std::printf(
            "cannot open the book in %s (its json.txt cannot be read as a book, code "
            "%d): make it again with tools/bookmaker/bookmaker.py\n",
            book.c_str(), code);
        return finish(run, 1);
    }
    std::printf("playing %s (%d pages)\n", book.c_str(), parser->bookData().getPages());
    int status = 0;
    // Asks the opened window, not the option: `--window` without a display takes the headless
    // branch.
    if (run.window.isWindow()) {
        run.window.runLoop(options.frames);
    } else {
        engine::FileUtils::getInstance()->createDirectory(out);
        run.frames(2);
        for (;;) {
            // Read before any gesture, so the PNG's name and the printed line belong to the page
            // the round began with.
            int page = parser->getCurrentPage();
            run.frames(45);
            std::string what;
            if (auto* game = dynamic_cast<PQ::GameLayer*>(run.content())) {
                // A game page: play its mini-game to the end, as a child would.
                auto result =
                    PQ::GameAutoPlayer::playToWin(game, [&run](int count) { run.frames(count); });
                what = result == PQ::GameAutoPlayer::kWon      ? "game won"
                       : result == PQ::GameAutoPlayer::kPlayed ? "game played"
                                                               : "game not won";
            } else {
                what = std::to_string(run.touchSprites(page)) + " sprites touched";
            }
            run.frames(40);
            std::string path = out + "/page-" + std::to_string(page) + ".png";
            if (run.window.saveScreenshot(path)) {
                run.pages.push_back(path);
                std::printf("page %d: %s, %s\n", page, what.c_str(), path.c_str());
            } else {
                std::printf("page %d: could not write %s\n", page, path.c_str());
                // The run goes on to the next page; the failure shows only in the exit status.
                status = 1;
            }
            if (!run.nextPage())
                break;
        }
        run.contactSheet();
    }
    // Applies to both modes, and comes before `bookQuit` so that the book is still open when the
    // last frame is saved.
    if (!options.screenshot.empty() && !run.window.saveScreenshot(options.screenshot))
        status = 1;
    parser->bookQuit();
    // Lets the director run two frames after the book has quit, before `finish` resets it.
    run.frames(2);
    return finish(run, status);
}
