#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/scene/TouchInjector.h"
#include "player/AudioPlayer.h"
#include "player/BookParser.h"
#include "player/PageLayer.h"
#include "player/StandardLayer.h"

namespace playertest {

using engine::Color4B;
using engine::Vec2;

/// A book package written by a test: json.txt and the pictures and sounds it names.
class BookFolder {
public:
    BookFolder() {
        for (const char* sub : {"image", "sound", "movie"})
            engine::FileUtils::getInstance()->createDirectory(path() + "/" + sub);
    }
    std::string path() const { return dir_.path() + "book"; }
    void json(const std::string& text) const { write(path() + "/json.txt", text); }
    /// A square picture: opaque `color` inside a circle, transparent outside (so its corners
    /// let touches through), or opaque everywhere.
    void picture(const std::string& name, int size, Color4B color, bool round = false) const {
        rendertest::writePng(path() + "/image/" + name, size, size, [=](int x, int y) {
            float dx = x + 0.5f - size / 2.0f, dy = y + 0.5f - size / 2.0f;
            bool inside = !round || dx * dx + dy * dy <= size * size / 4.0f;
            return inside ? color : Color4B(0, 0, 0, 0);
        });
    }
    /// A silent sound of the given length (a WAV; the player keys on the ".mp3" in the name).
    void sound(const std::string& name, float seconds) const {
        const uint32_t rate = 8000;
        uint32_t samples = static_cast<uint32_t>(seconds * rate);
        std::string data;
        auto u32 = [&data](uint32_t v) { data.append(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&data](uint16_t v) { data.append(reinterpret_cast<const char*>(&v), 2); };
        data += "RIFF";
        u32(36 + samples * 2);
        data += "WAVEfmt ";
        u32(16);
        u16(1);
        u16(1);
        u32(rate);
        u32(rate * 2);
        u16(2);
        u16(16);
        data += "data";
        u32(samples * 2);
        data.append(samples * 2, '\0');
        write(path() + "/sound/" + name, data);
    }

private:
    static void write(const std::string& file, const std::string& text) {
        std::ofstream out(file, std::ios::binary);
        out << text;
    }
    rendertest::TempDir dir_;
};

/// The text of one sprite of a standard page; positions are screen points with the scales the
/// tests open books with (resource scale 1, coordinate scale 1, no offset).
inline std::string sprite(int tag, const std::string& image, float x, float y, int z,
                          const std::string& extra = "", const std::string& touch = "no",
                          const std::string& sound = "") {
    char text[640];
    std::snprintf(
        text, sizeof text,
        "{\"sprite\":{\"image\":\"%s\",\"sound\":\"%s\",\"position\":{\"x\":\"%g\",\"y\":"
        "\"%g\",\"z\":\"%d\"},\"anchorPoint\":{\"x\":\"0.5\",\"y\":\"0.5\"},\"tag\":\"%d\","
        "\"opacity\":\"255\",\"scale\":\"1\",\"rotation\":\"0\",\"touchenable\":\"%s\"%s}}",
        image.c_str(), sound.c_str(), x, y, z, tag, touch.c_str(), extra.c_str());
    return text;
}

inline std::string standardPage(const std::string& sprites, const std::string& extra = "",
                                const std::string& sound = "",
                                const std::string& interrupt = "yes") {
    return "{\"page\":{\"sound\":\"" + sound + "\",\"interrupt\":\"" + interrupt +
           "\",\"pagetype\":\"standard\",\"spriteset\":[" + sprites + "]" + extra + "}}";
}

inline std::string bookOf(const std::vector<std::string>& pages) {
    std::string text = "{\"book\":[";
    for (size_t i = 0; i < pages.size(); ++i)
        text += (i ? "," : "") + pages[i];
    return text + "]}";
}

/// A touch group: the sprite `tag` sends `animations` of a category.
inline std::string touchGroup(int tag, const std::string& animations,
                              const std::string& receivers = "") {
    return "{\"animationgroup\":[{\"event\":\"send\",\"spritetag\":\"" + std::to_string(tag) +
           "\",\"animationtype\":\"null\",\"animationset\":[" + animations + "]}" + receivers +
           "]}";
}

inline std::string moveBy(const std::string& category, float dx, float seconds) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "{\"animation\":{\"style\":\"moveby\",\"category\":\"%s\",\"property\":{"
                  "\"endposition\":{\"x\":\"%g\",\"y\":\"0\"},\"duration\":\"%g\"}}}",
                  category.c_str(), dx, seconds);
    return text;
}

/// Headless GL, the null audio sink, the application's "res" search path, and a fresh reading
/// session per test.
class PlayerTest : public rendertest::RenderTest {
protected:
    static void SetUpTestSuite() {
        setenv("ENGINE_AUDIO_OUTPUT", "null", 1);
        RenderTest::SetUpTestSuite();
    }
    void SetUp() override {
        RenderTest::SetUp();
        engine::FileUtils::getInstance()->addSearchPath("res");
        parser()->setPlayModeChangeCallBack(nullptr);
        parser()->setBookPlayModeState(0);
        parser()->setPageUpCallBack(nullptr);
        parser()->setPageDownCallBack(nullptr);
        parser()->setPageQuitCallBack(nullptr);
        parser()->setBookEndCallBack(nullptr);
        parser()->setPageMenuChangeCallBack(nullptr);
        parser()->setBookShareCallBack(nullptr);
    }
    void TearDown() override {
        engine::TouchInjector::forgetAllTouches();
        PQ::BookParser::getInstance()->init();
        engine::AudioEngine::stopAll();
        RenderTest::TearDown();
    }
    static PQ::BookParser* parser() { return PQ::BookParser::getInstance(); }
    /// Opens the folder with resource and coordinate scale 1 and lets the first page come up.
    int open(const BookFolder& book) {
        int code = parser()->bookJsonParser(book.path(), 1, 1, "test");
        stepFrames(1);
        return code;
    }
    static engine::Scene* page() { return director()->getRunningScene(); }
    static PQ::StandardLayer* content() {
        return dynamic_cast<PQ::StandardLayer*>(page()->getChildByTag(PQ::PageLayer::kContentTag));
    }
    static PQ::PageLayer* overlay() {
        return dynamic_cast<PQ::PageLayer*>(page()->getChildByTag(PQ::PageLayer::kOverlayTag));
    }
    static engine::Node* button(int tag) {
        engine::Node* menu = overlay()->getChildByTag(PQ::PageLayer::kMenuTag);
        return menu != nullptr ? menu->getChildByTag(tag) : nullptr;
    }
    /// Steps frames until no page turn runs (at most `limit`).
    void finishTurn(int limit = 120) {
        stepFrames(1);  // the transition replaces the page at the next frame
        for (int i = 0; i < limit && parser()->isTurning(); ++i)
            stepFrames(1);
        stepFrames(1);
    }
};

}  // namespace playertest
