// Feeds arbitrary bytes to the book description reader as json.txt: nothing a book holds may
// crash the player, read out of bounds or overflow.
#include <cstddef>
#include <cstdint>
#include <string>

#include "player/BookData.h"
#include "player/JsonParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    PQ::JsonParser parser;
    parser.parseText(text, "book", 0.818f, 0.96f, engine::Vec2(12.5f, -3));
    // Walk what was read the way the pages do, so copies and derived values are exercised too.
    const PQ::BookData& book = parser.getBook();
    for (const auto& entry : book.getPageData()) {
        const PQ::PageData& page = entry.second;
        (void)page.getRenderRect();
        for (const auto& group : page.getAnimationGroupSets())
            for (const auto& g : group.getAnimationGroupData())
                for (const auto& pair : g.getAnimationGroupMemberData())
                    for (const auto& a : pair.first.member().getAnimationData())
                        (void)a.getRGBColor(), (void)a.getDuration();
        for (const auto& path : page.getKeyPathData())
            (void)path.getEndPointData().getTimes();
    }
    return 0;
}
