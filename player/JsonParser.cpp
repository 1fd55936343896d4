/*
 * Reads a book description in one pass: parseText resets the state, parses the JSON and walks the
 * "book" array, and readPage fills the shared page_ object that is then stored under its number.
 * Faults inside a page are logged and reading goes on, so a damaged page costs only its own parts.
 * Just an empty text, malformed JSON, a missing array or a book without pages ends in an error
 * code. The page number and element name are kept as members so that note can say where each
 * message arose.
 */
#include "player/JsonParser.h"

#include <algorithm>
#include <iterator>

#include "engine/base/JsonParse.h"
#include "engine/base/Log.h"
#include "player/BookValue.h"
#include "player/JsonParserReading.h"

namespace PQ {

using namespace jsonread;

int JsonParser::parseText(const std::string& content, const std::string& bookPath,
                          float resourcesScale, float coordinateScale, engine::Vec2 winSizeOffset) {
    // Clearing first lets the same parser read again without pages or messages of the last text.
    // The clear keeps the old window offset, which is replaced a few lines below.
    book_.clear();
    messages_.clear();
    book_.setBookPath(bookPath);
    book_.setResourcesScale(resourcesScale);
    book_.setCoordinateScale(coordinateScale);
    book_.setWinSizeOffset(winSizeOffset);
    rs_ = resourcesScale;
    cs_ = coordinateScale;
    off_ = winSizeOffset;
    file_ = bookPath + "/json.txt";
    // Zero means no page is being read, so messages up to the first page name only the file.
    pageNumber_ = 0;
    element_.clear();
    if (content.empty()) {
        note("json.txt is empty");
        return kEmptyJson;
    }
    rapidjson::Document document;
    engine::JsonError error;
    if (!engine::parseJson(document, content, &error)) {
        note("bookData is wrong: " + error.text());
        return kMalformed;
    }
    // Must exist before the pages are read: while it lives, each text that readInt or readFloat
    // cannot take as a number is logged with its page. Its destructor puts the previous report
    // back on every return.
    NumberReport numbers([this](const std::string& line) { note(line); });
    if (setPageDataToBookData(document) != 0)
        return kMalformed;
    pageNumber_ = 0;
    if (book_.getPages() == 0) {
        note("bookData is wrong: the book has no pages");
        return kNoPages;
    }
    return kRead;
}

void JsonParser::dealloc() {
    page_.clear();
    book_.clear();
}

// The result is -1 in every case, so a reader can log and return in one statement; the flag
// changes only the prefix.
int JsonParser::fail(const std::string& reason, bool sprite) {
    note((sprite ? "error." : "error = ") + reason);
    return -1;
}

// A missing key on page 3 of book_res/test, for example, is logged as: error = page has no "sound"
// (book_res/test/json.txt, page 3).
void JsonParser::note(const std::string& line) {
    std::string placed = line + " (" + file_;
    if (pageNumber_ > 0)
        placed += ", page " + std::to_string(pageNumber_);
    if (!element_.empty())
        placed += ", " + element_;
    placed += ")";
    // The line may quote book text containing percent signs, so it is passed as an argument and
    // not as the format.
    engine::log("%s", placed.c_str());
    messages_.push_back(placed);
}

int JsonParser::setPageDataToBookData(const Value& root) {
    const Value* pages = arrayAt(root, "book");
    if (pages == nullptr) {
        note("bookData is wrong");
        return -1;
    }
    book_.setPages(static_cast<int>(pages->Size()));
    int number = 0;
    for (const Value& element : pages->GetArray()) {
        ++number;
        pageNumber_ = number;
        // page_ is reused for all pages; without this, values from the page before would show up
        // in one that lacks them.
        page_.clear();
        const Value* page = objectAt(element, "page");
        if (page == nullptr)
            fail("book element is not a {\"page\": {...}} object");
        else
            readPage(*page);
        // A bad element is stored too, as an empty page, so that the numbers keep matching the
        // places in the array.
        book_.setPageData(number, page_);
    }
    return 0;
}

void JsonParser::readPage(const Value& page) {
    std::string value;
    // A missing key is logged and its setter skipped, leaving the cleared value in place.
    if (text(page, "sound", value))
        page_.setSoundId(value);
    else
        fail("page has no \"sound\"");
    if (text(page, "interrupt", value))
        page_.setInterrupt(value);
    else
        fail("page has no \"interrupt\"");
    if (text(page, "pagetype", value))
        page_.setPageType(value);
    else
        fail("page has no \"pagetype\"");
    if (page_.getPageType() == "standard") {
        const Value* set = member(page, "spriteset");
        if (set != nullptr)
            setSpriteDataToStandard(*set);
        else
            fail("standard page has no \"spriteset\"");
    } else if (page_.getPageType() == "game") {
        // Game data is read from the page object itself, whereas a standard page hands over its
        // "spriteset".
        setGameDataToGame(page);
    } else if (!page_.getPageType().empty()) {
        // An empty type does not get here, as its absence was logged above.
        note("pagetype \"" + page_.getPageType() +
             "\" is neither \"standard\" nor \"game\": the page shows its overlay alone");
    }
    // From here on the keys are optional: a missing one is passed over without a message.
    if (text(page, "subtitlesound", value))
        page_.setSubtitleSoundId(value);
    if (const Value* v = member(page, "subtitleset"))
        setSubtitleDataToPageData(*v);
    if (const Value* v = member(page, "animationgroupset"))
        setAnimationGroupDataToPageData(*v);
    if (const Value* v = member(page, "movieset"))
        setMovieDataToPageData(*v);
    if (const Value* v = member(page, "particleset"))
        setParticleSystemDataToPageData(*v);
}

}  // namespace PQ
