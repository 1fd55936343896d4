#pragma once

#include <functional>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "engine/base/Geometry.h"
#include "player/BookData.h"

namespace PQ {

/// Reads a book folder's json.txt into a BookData, converting every position, length and scale
/// into screen units once. Every key is type-checked: a value of another type than the format
/// asks for counts as missing. Made for one reading.
///
/// Threads: one thread at a time (the render thread when a book opens).
class JsonParser {
public:
    enum Result {
        kRead = 0,
        kNoFolder = -2,
        kNoJson = -3,
        kEmptyJson = -4,
        /// json.txt is not JSON, or its root holds no "book" array.
        kMalformed = -5,
        /// json.txt reads, but its "book" array holds no page.
        kNoPages = -6,
    };

    /// The most sprites a page keeps (standard and game pages alike); the rest are left out with a
    /// log line. A page is drawn, and every touch tested, sprite by sprite: a book with
    /// thousands on one page would keep the app busy for minutes. Real pages hold a few dozen.
    static constexpr int kMaxSpritesPerPage = 500;

    /// Reads bookPath + "/json.txt" and hands the book to the book parser (setBookData).
    int parserBook(const std::string& bookPath, float resourcesScale, float coordinateScale,
                   engine::Vec2 winSizeOffset);
    /// Reads a description text into a book without touching the book parser; the same codes
    /// for the text (kRead, kEmptyJson, kMalformed, kNoPages). Tests and the fuzz target use it.
    int parseText(const std::string& text, const std::string& bookPath, float resourcesScale,
                  float coordinateScale, engine::Vec2 winSizeOffset);
    /// The book read by the last parseText or parserBook.
    const BookData& getBook() const { return book_; }
    /// The "error = ..." and other lines logged while reading, for tests.
    const std::vector<std::string>& getMessages() const { return messages_; }

    void dealloc();

private:
    using Value = rapidjson::Value;

    int setPageDataToBookData(const Value& root);
    void readPage(const Value& page);
    int setSpriteDataToStandard(const Value& set);
    int setJsonToSpriteData(const Value& sprite);
    int setGameDataToGame(const Value& page);
    int setLineToComplexLineData(const Value& line);
    int setKeyPathDataToGame(const Value& keyPath);
    int readKeyPoint(const Value& point, KeyPointData& out);
    int setNormalPointToKeyPathData(const Value& point, NormalPointData& out);
    template <typename Point>
    int readPathGroup(const Value& group, Point& out);
    int setJsonToGameSpriteData(const Value& sprite);
    int setSubtitleDataToPageData(const Value& set);
    int setJsonToSubtitleData(const Value& subtitle);
    int setAnimationGroupDataToPageData(const Value& set);
    int setJsonToAnimationGroupMemberData(const Value& member,
                                          std::vector<AnimationGroupMemberDataValue>& receivers,
                                          AnimationGroupMemberDataKey& sender, bool& hasSender);
    int setAnimationComboSetDataToAnimationGroupMemberData(const Value& set,
                                                           AnimationGroupMemberData& member);
    int setAnimationSetDataToAnimationGroupMemberData(const Value& set,
                                                      AnimationGroupMemberData& member,
                                                      const std::string& event);
    int setJsonToAnimationData(const Value& element, const std::string& event, int spriteTag,
                               AnimationData& out);
    int readProperty(const Value& property, AnimationData& out);
    int setMovieDataToPageData(const Value& set);
    int setJsonToMovieData(const Value& movie);
    int setParticleSystemDataToPageData(const Value& set);
    int setJsonToParticleSystemData(const Value& particle);

    /// Reads each element {`key`: {...}} of the array `set` with `readOne`, naming it `kind` and
    /// its place in the log lines; a set that is not an array logs `notArray`. Gives the result
    /// of the last element.
    int readEach(const Value& set, const char* notArray, const char* setName, const char* key,
                 const char* kind, const std::function<int(const Value&)>& readOne);
    void lookUpSprite(int spriteTag, AnimationData& out) const;
    /// Whether the page may take sprite number `index` (counted from 1) of its set; the first
    /// one over the bound is logged, naming the set.
    bool roomForSprite(int index, const char* setName);
    int fail(const std::string& reason, bool sprite = false);
    /// Logs the line with the place the reader is at: the file, the page and the element.
    void note(const std::string& line);

    /// Names the element being read for the lines logged while it lives.
    class Place;

    BookData book_;
    PageData page_;
    float rs_ = 0;
    float cs_ = 0;
    engine::Vec2 off_;
    std::vector<std::string> messages_;
    std::string file_;
    int pageNumber_ = 0;
    std::string element_;
};

}  // namespace PQ
