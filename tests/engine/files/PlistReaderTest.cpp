/*
 * Feeds property list text to PlistReader and compares the resulting values, key order and log
 * lines with what is expected. Most tests build a document with plist(), parse it from memory
 * through readMap() or a direct PlistReader call, and use a LogCapture to see what was reported.
 * The cases go from well-formed input through broken documents and malformed entries to extreme
 * nesting. The last test goes through FileUtils instead, with real files in a temporary folder, so
 * it also covers how names are resolved against the search paths.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/PlistReader.h"

namespace engine {
namespace {

using testing::LogCapture;
using testing::TempDir;
using testing::writeFile;

// Wraps a body in the XML declaration, doctype and plist element, so that a test spells out only
// the part it is about. Cases that need a damaged wrapper pass their text to the reader directly.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n" +
           body + "\n</plist>\n";
}

// The name passed here, "test.plist", is the one the broken-document test looks for in the log
// line, so the two must change together.
ValueMap readMap(const std::string& text) {
    return PlistReader::readValueMap(text.data(), text.size(), "test.plist");
}

// Value equality is strict about kind, so each expectation below checks both the type the reader
// picked and the contents.
TEST(PlistReader, ReadsEveryKindNested) {
    ValueMap map = readMap(plist(R"(<dict>
        <key>name</key><string>Tom &amp; Jerry</string>
        <key>cdata</key><string>a<![CDATA[<b>]]>c</string>
        <key>spaces</key><string>  </string>
        <key>empty</key><string/>
        <key>count</key><integer> 42 </integer>
        <key>negative</key><integer>-7</integer>
        <key>big</key><integer>8589934592</integer>
        <key>ratio</key><real>0.25</real>
        <key>yes</key><true/>
        <key>no</key><false/>
        <key>when</key><date>2024-05-01T12:00:00Z</date>
        <key>blob</key><data>
            SGVs
            bG8=
        </data>
        <key>pages</key>
        <array>
            <dict><key>file</key><string>p1.png</string><key>delay</key><real>1.5</real></dict>
            <array><integer>1</integer><string>two</string></array>
            <dict/>
        </array>
        <key>nested</key><dict><key>inner</key><dict><key>deep</key><true/></dict></dict>
    </dict>)"));

    EXPECT_EQ(map.at("name"), Value("Tom & Jerry"));
    EXPECT_EQ(map.at("cdata"), Value("a<b>c"));
    // Blanks inside a string are content and stay, whereas the blanks around 42 in the integer
    // element are ignored.
    EXPECT_EQ(map.at("spaces"), Value("  "));
    EXPECT_EQ(map.at("empty"), Value(""));
    EXPECT_EQ(map.at("count"), Value(42));
    EXPECT_EQ(map.at("negative"), Value(-7));
    // 8589934592 is 2 to the power 33 and does not fit a 32-bit int, so the reader has to switch
    // to the 64-bit kind. Smaller numbers such as 42 stay plain ints.
    EXPECT_EQ(map.at("big"), Value(int64_t{8589934592}));
    EXPECT_EQ(map.at("ratio"), Value(0.25));
    EXPECT_EQ(map.at("yes"), Value(true));
    EXPECT_EQ(map.at("no"), Value(false));
    EXPECT_EQ(map.at("when"), Value("2024-05-01T12:00:00Z"));
    // Data elements are not decoded: the base64 text is kept and only its white space is dropped,
    // so the two lines "SGVs" and "bG8=" join into one string.
    EXPECT_EQ(map.at("blob"), Value("SGVsbG8="));

    // A reference into map, so it is valid only while map is alive and unchanged. The size is
    // asserted before indexing because an out-of-range index would be undefined behaviour.
    const ValueVector& pages = map.at("pages").asValueVector();
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0], Value(ValueMap{{"file", Value("p1.png")}, {"delay", Value(1.5)}}));
    EXPECT_EQ(pages[1], Value(ValueVector{Value(1), Value("two")}));
    EXPECT_EQ(pages[2], Value(ValueMap{}));
    EXPECT_EQ(map.at("nested").asValueMap().at("inner").asValueMap().at("deep"), Value(true));
    EXPECT_EQ(map.size(), 14u);
}

TEST(PlistReader, KeepsTheRootsKeysInFileOrder) {
    // Enough keys, out of any sorted order, that a hash map's order would not match by chance.
    std::vector<std::string> keys;
    std::string body = "<dict>";
    for (int i = 0; i < 40; ++i) {
        // 17 and 40 share no factor, so i * 17 % 40 hits each number from 0 to 39 once: key0,
        // key17, key34, key11 and so on. The keys are therefore distinct and out of order.
        keys.push_back("key" + std::to_string((i * 17) % 40));
        body += "<key>" + keys.back() + "</key><integer>" + std::to_string(i) + "</integer>";
    }
    // key0 was also the first key written, with the value 0. Repeating it last, with a value of
    // another kind, shows which position and which value win.
    body += "<key>key0</key><string>again</string></dict>";
    std::string text = plist(body);

    OrderedValueMap ordered = PlistReader::readOrderedValueMap(text.data(), text.size(), "t");
    // The document holds 41 entries but 40 distinct keys, so the repeat must not add an element.
    ASSERT_EQ(ordered.size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(ordered[i].first, keys[i]);
    }
    EXPECT_EQ(ordered[0].second, Value("again")) << "a repeated key keeps its place, last value";
    EXPECT_EQ(ordered[1].second, Value(1));
    EXPECT_EQ(readMap(text).at("key0"), Value("again")) << "ValueMap agrees on the value";
}

TEST(PlistReader, BrokenDocumentsGiveEmptyResultsAndALogLine) {
    // The expected name "test.plist" comes from readMap(), and the label of each pair appears only
    // in the failure trace.
    const std::pair<const char*, std::string> cases[] = {
        {"not XML", "<dict><key>a</key><string>unclosed</dict>"},
        {"empty", ""},
        {"array root", plist("<array><integer>1</integer></array>")},
        {"no root element", "<?xml version=\"1.0\"?>"},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        // Created anew in each round, so the count of exactly one line below covers this document
        // alone.
        LogCapture log;
        EXPECT_TRUE(readMap(text).empty());
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("test.plist"), std::string::npos) << log.lines()[0];
    }
    LogCapture log;
    // A null pointer with length zero is accepted as input and gives an empty map.
    EXPECT_TRUE(PlistReader::readValueMap(nullptr, 0, "null").empty());
    const std::string dict = plist("<dict/>");
    EXPECT_TRUE(PlistReader::readValueVector(dict.data(), dict.size(), "wrong root").empty());
    EXPECT_TRUE(log.contains("expected <array>"));
}

// A key directly followed by another key, or by the end of the dict, has no value and is dropped.
// An unsupported element costs only its own entry, so "kept" and "after" are the two that remain
// out of five keys.
TEST(PlistReader, SkipsMalformedEntriesButKeepsTheRest) {
    LogCapture log;
    ValueMap map = readMap(plist(R"(<dict>
        <key>lonely</key>
        <key>kept</key><integer>1</integer>
        <string>no key</string>
        <key>odd</key><uuid>x</uuid>
        <key>after</key><array><integer>2</integer><blob/><integer>3</integer></array>
        <key>last</key>
    </dict>)"));
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at("kept"), Value(1));
    // The unsupported element between 2 and 3 leaves no gap or null behind; the array closes up to
    // two elements.
    EXPECT_EQ(map.at("after"), Value(ValueVector{Value(2), Value(3)}));
    EXPECT_TRUE(log.contains("\"lonely\" has no value"));
    EXPECT_TRUE(log.contains("\"last\" has no value"));
    EXPECT_TRUE(log.contains("<string> in a dict has no key"));
    EXPECT_TRUE(log.contains("<uuid>"));
    EXPECT_TRUE(log.contains("<blob>"));
}

TEST(PlistReader, RejectsNestingBeyondTheLimit) {
    // Builds depth + 1 arrays in all, because the outermost one is added outside the loop. The
    // innermost holds a single true.
    auto nested = [](int depth) {
        std::string body = "<array>";
        for (int i = 0; i < depth; ++i)
            body += "<array>";
        body += "<true/>";
        for (int i = 0; i < depth; ++i)
            body += "</array>";
        return plist(body + "</array>");
    };
    // kMaxDepth - 1 therefore gives kMaxDepth arrays, which must still be accepted. The outermost
    // contains one element, hence the size of 1.
    std::string fine = nested(PlistReader::kMaxDepth - 1);
    EXPECT_EQ(PlistReader::readValueVector(fine.data(), fine.size(), "fine").size(), 1u);

    LogCapture log;
    // Far beyond the limit: the reader has to give up with an empty result and a log line instead
    // of recursing through all 100001 arrays.
    std::string hostile = nested(100000);
    EXPECT_TRUE(PlistReader::readValueVector(hostile.data(), hostile.size(), "deep").empty());
    EXPECT_TRUE(log.contains("nested deeper"));
}

TEST(PlistReader, FileUtilsReadsThroughTheSearchPaths) {
    TempDir dir;
    FileUtils files;
    files.setDefaultResourceRootPath(dir.path());
    files.addSearchPath("res");
    // "b" is written before "a" so that file order differs from sorted order and the ordered read
    // below can tell them apart.
    writeFile(dir / "res/config.plist",
              plist("<dict><key>b</key><integer>2</integer><key>a</key><integer>1</integer>"
                    "</dict>"));
    writeFile(dir / "res/list.plist", plist("<array><string>x</string><true/></array>"));
    writeFile(dir / "res/broken.plist", "<dict><key>");

    ValueMap map = files.getValueMapFromFile("config.plist");
    EXPECT_EQ(map, (ValueMap{{"a", Value(1)}, {"b", Value(2)}}));
    OrderedValueMap ordered = files.getOrderedValueMapFromFile("config.plist");
    ASSERT_EQ(ordered.size(), 2u);
    EXPECT_EQ(ordered[0].first, "b");
    // This call passes the full path, while the ones above rely on the "res" search path to find
    // the file.
    EXPECT_EQ(files.getValueVectorFromFile(dir / "res/list.plist"),
              (ValueVector{Value("x"), Value(true)}));

    LogCapture log;
    EXPECT_TRUE(files.getValueMapFromFile("missing.plist").empty());
    EXPECT_TRUE(log.contains("missing.plist: file not found"));
    EXPECT_TRUE(files.getValueMapFromFile("broken.plist").empty());
    // Only "broken.plist" was asked for, so finding the full path in the log proves that the
    // message names the file that was actually opened.
    EXPECT_TRUE(log.contains(dir / "res/broken.plist"));
}

}  // namespace
}  // namespace engine
