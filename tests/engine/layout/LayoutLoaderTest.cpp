/*
 * Builds node trees from layout files with LayoutLoader and checks both the nodes and the messages
 * logged when a file is refused. Tests write small layouts through the fixture, call createNode()
 * on a name or on bytes in memory, and then inspect the tree or the captured log. Errors in
 * structure, nested files or timelines give a null result, while a picture that cannot be loaded
 * is only logged and its node is kept. One test calls LayoutParser directly, on a small stack, to
 * check its limit on JSON depth.
 */
#include <gtest/gtest.h>

#include <string>

#include "LayoutTestSupport.h"
#include "engine/base/Data.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/LayoutParser.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"
#include "support/SmallStack.h"

using engine::Color3B;
using engine::Data;
using engine::LayoutLoader;
using engine::Node;
using engine::Size;
using engine::Sprite;
using engine::Vec2;
using layouttest::LogCapture;

namespace {

// Adds nothing to the shared fixture; the separate name groups these tests in the test report.
class LayoutLoaderTest : public layouttest::LayoutTest {};

// Passes the length explicitly, so the text is taken by size and not up to a terminating zero.
Data bytesOf(const std::string& text) {
    return Data(text.data(), text.size());
}

TEST_F(LayoutLoaderTest, BuildsTheSampleWithItsNestedLayout) {
    Node* root = LayoutLoader::createNode("samples/csb/demo.csb");
    // The asserts on pointers here and below end the test at once, because the following lines
    // would otherwise dereference null.
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "demo");
    EXPECT_EQ(root->getContentSize(), Size(400, 300));
    EXPECT_EQ(root->getAnchorPoint(), Vec2(0, 0));
    ASSERT_EQ(root->getChildrenCount(), 2u);

    // getChildByName() gives a plain Node, so the cast also verifies that the loader created a
    // Sprite for this entry.
    auto* dot = dynamic_cast<Sprite*>(root->getChildByName("dot"));
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->getTag(), 7);
    EXPECT_EQ(dot->getPosition(), Vec2(50, 150));
    EXPECT_EQ(dot->getAnchorPoint(), Vec2(0.5f, 0.5f));
    ASSERT_NE(dot->getTexture(), nullptr);
    EXPECT_EQ(dot->getContentSize(), Size(16, 16));

    // The reference's placement replaces the nested root's; the nested tree hangs below it.
    Node* badge = root->getChildByName("FileNode_1");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->getPosition(), Vec2(300, 150));
    EXPECT_EQ(badge->getScaleX(), 2);
    EXPECT_EQ(badge->getScaleY(), 2);
    // The content size stays at 32 by 32 although the node is scaled by 2: scale is kept apart and
    // does not change the size.
    EXPECT_EQ(badge->getContentSize(), Size(32, 32));
    Node* image = badge->getChildByName("Image_1");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getColor(), Color3B(0x40, 0xC0, 0xFF));
    // With cascading on, fading the badge also fades the nested nodes below it.
    EXPECT_TRUE(badge->isCascadeOpacityEnabled());
}

TEST_F(LayoutLoaderTest, GeometryAndLookOfEveryField) {
    // Sets every common property to a value that is easy to tell apart, so swapped or skipped
    // fields show up. The fractions 1.5 and 0.25 are exact in binary, which allows plain equality
    // below.
    write("geo.csb", layout(R"({"kind": "node", "name": "n", "tag": 3, "position": [1.5, -2],
        "anchor": [0.25, 1], "size": [10, 20], "scale": [2, 3], "rotation": 45,
        "visible": false, "opacity": 128, "color": "#102030",
        "children": [{"kind": "node", "name": "back", "z": -1},
                     {"kind": "node", "name": "front", "z": 2},
                     {"kind": "node", "name": "middle"}]})"));
    Node* node = LayoutLoader::createNode("geo.csb");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getTag(), 3);
    EXPECT_EQ(node->getPosition(), Vec2(1.5f, -2));
    EXPECT_EQ(node->getAnchorPoint(), Vec2(0.25f, 1));
    EXPECT_EQ(node->getContentSize(), Size(10, 20));
    EXPECT_EQ(node->getScaleX(), 2);
    EXPECT_EQ(node->getScaleY(), 3);
    EXPECT_EQ(node->getRotation(), 45);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getOpacity(), 128);
    // The colour text is read as three pairs of hexadecimal digits in the order red, green, blue:
    // "10", "20" and "30".
    EXPECT_EQ(node->getColor(), Color3B(0x10, 0x20, 0x30));
    EXPECT_EQ(node->getChildByName("back")->getLocalZOrder(), -1);
    EXPECT_EQ(node->getChildByName("front")->getLocalZOrder(), 2);
    // Sorts by local z order. "middle" gives no z and lands between -1 and 2, although the file
    // lists it after "front".
    node->sortAllChildren();
    ASSERT_EQ(node->getChildrenCount(), 3u);
    EXPECT_EQ(node->getChildren()[0]->getName(), "back");
    EXPECT_EQ(node->getChildren()[1]->getName(), "middle");
    EXPECT_EQ(node->getChildren()[2]->getName(), "front");
}

// Each malformed file gives null and one log line that names the file and says what failed.
TEST_F(LayoutLoaderTest, MalformedFilesGiveNullAndALogLine) {
    struct Case {
        const char* label;
        std::string text;  // written to "bad.csb"
        std::string expected;
    };
    // A minimal valid root, shared by the timeline cases so that the timeline is the only thing
    // wrong in them.
    const std::string node = R"({"kind": "node"})";
    // Each text has a single fault, and the expected part usually starts with the path to it, such
    // as root.children[0].kind. The limits are visible in the numbers: two key frames both at 5
    // are refused because frames must strictly increase, and frame 11 or an animation end of 12
    // lies outside a duration of 10. Tracks with an empty target get past the check for a missing
    // node, so the later check is the one that answers.
    const Case cases[] = {
        {"not JSON", "{\"version\": 1, \"root\": ", "JSON error at line 1"},
        {"JSON of another shape", "[1, 2]", "document: expected an object"},
        {"no version", R"({"root": {"kind": "node"}})", "version: missing"},
        {"a later version", R"({"version": 2, "root": {"kind": "node"}})", "version: expected 1"},
        {"no root", R"({"version": 1})", "root: missing"},
        {"unknown top-level property", R"({"version": 1, "root": {"kind": "node"}, "x": 1})",
         "document: unknown property \"x\""},
        {"no kind", layout(R"({"name": "a"})"), "root.kind: missing"},
        {"unknown kind", layout(R"({"kind": "node", "children": [{"kind": "buton"}]})"),
         "root.children[0].kind: unknown kind \"buton\""},
        {"misspelt property", layout(R"({"kind": "node", "postion": [1, 2]})"),
         "root: unknown property \"postion\""},
        {"property of another kind", layout(R"({"kind": "sprite", "text": "hi"})"),
         "root: unknown property \"text\""},
        {"position of the wrong type", layout(R"({"kind": "node", "position": "1,2"})"),
         "root.position: expected two numbers"},
        {"name of the wrong type", layout(R"({"kind": "node", "name": 5})"),
         "root.name: expected a text"},
        {"tag that is not whole", layout(R"({"kind": "node", "tag": 1.5})"),
         "root.tag: expected a whole number"},
        {"opacity out of range", layout(R"({"kind": "node", "opacity": 300})"),
         "root.opacity: expected a whole number from 0 to 255"},
        {"bad colour", layout(R"({"kind": "node", "color": "#12345G"})"),
         "root.color: expected a colour"},
        {"negative size", layout(R"({"kind": "node", "size": [-1, 2]})"),
         "root.size: a size cannot be negative"},
        {"property given twice", layout(R"({"kind": "node", "tag": 1, "tag": 2})"),
         "root.tag: given twice"},
        {"children not an array", layout(R"({"kind": "node", "children": {}})"),
         "root.children: expected an array"},
        {"picture without a source", layout(R"({"kind": "sprite", "picture": {}})"),
         "root.picture: give either \"file\" or \"frame\""},
        {"frame without its sheet", layout(R"({"kind": "sprite", "picture": {"frame": "a.png"}})"),
         "root.picture.sheet: missing"},
        {"reference without a file", layout(R"({"kind": "layout"})"), "root.file: missing"},
        {"nested file missing",
         layout(R"({"kind": "node", "children": [{"kind": "layout", "file": "gone.csb"}]})"),
         "\"gone.csb\" (nested in \"bad.csb\" at root.children[0]): file not found"},
        {"reference to itself",
         layout(R"({"kind": "node", "children": [{"kind": "layout", "file": "bad.csb"}]})"),
         "leads back to a file being built"},
        {"timeline track on a missing node",
         layout(node, R"({"duration": 10, "tracks": [{"target": "nobody",
             "property": "opacity", "frames": [{"frame": 0, "value": 1}]}]})"),
         "timeline.tracks[0].target: no node \"nobody\""},
        {"key frames out of order",
         layout(node, R"({"duration": 10, "tracks": [{"target": "", "property": "rotation",
             "frames": [{"frame": 5, "value": 1}, {"frame": 5, "value": 2}]}]})"),
         "timeline.tracks[0].frames[1].frame: key frames must come in increasing frame order"},
        {"key frame past the end",
         layout(node, R"({"duration": 10, "tracks": [{"target": "", "property": "rotation",
             "frames": [{"frame": 11, "value": 1}]}]})"),
         "outside the timeline (0 to 10)"},
        {"key value of the wrong type",
         layout(node, R"({"duration": 10, "tracks": [{"target": "", "property": "visible",
             "frames": [{"frame": 0, "value": 1}]}]})"),
         "timeline.tracks[0].frames[0].value: expected true or false"},
        {"unknown track property",
         layout(node, R"({"duration": 10, "tracks": [{"target": "", "property": "size",
             "frames": [{"frame": 0, "value": 1}]}]})"),
         "timeline.tracks[0].property: expected"},
        {"animation past the end",
         layout(node, R"({"duration": 10, "animations": [{"name": "a", "start": 2, "end": 12}]})"),
         "timeline.animations[0]: expected 0 <= start <= end <= 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The name must stay "bad.csb": the case of a layout that refers to itself names this file
        // in its own text.
        write("bad.csb", c.text);
        // Starts capturing anew for every case, so a message left over from an earlier one cannot
        // satisfy the checks.
        LogCapture logged;
        EXPECT_EQ(LayoutLoader::createNode("bad.csb"), nullptr);
        // The file name and the fault are searched for separately, because with nested layouts
        // bad.csb may appear only later in the line, in the chain of files that led to the fault.
        EXPECT_TRUE(logged.contains("\"bad.csb\"")) << logged.all();
        EXPECT_TRUE(logged.contains(c.expected)) << logged.all();
    }
}

TEST_F(LayoutLoaderTest, MissingOrEmptyFilesAndDeepTreesAreRefused) {
    {
        // Each block has its own capture, so its messages are dropped before the next file is
        // tried.
        LogCapture logged;
        EXPECT_EQ(LayoutLoader::createNode("nowhere/none.csb"), nullptr);
        EXPECT_TRUE(logged.contains("\"nowhere/none.csb\": file not found")) << logged.all();
    }
    {
        // The file exists but has no bytes, which is reported in other words than a file that is
        // not found.
        write("empty.csb", "");
        LogCapture logged;
        EXPECT_EQ(LayoutLoader::createNode("empty.csb"), nullptr);
        EXPECT_TRUE(logged.contains("\"empty.csb\": the file is empty")) << logged.all();
    }
    {
        // Hostile nesting must not exhaust the stack: JSON depth and node depth are both bounded.
        std::string deep;
        // These brackets are left unclosed, so the text is invalid in any case. What matters is
        // that the parser returns an error after 100000 levels instead of crashing.
        for (int i = 0; i < 100000; ++i)
            deep += "[";
        write("deep.csb", deep);
        LogCapture logged;
        EXPECT_EQ(LayoutLoader::createNode("deep.csb"), nullptr);
        EXPECT_TRUE(logged.contains("\"deep.csb\": JSON error")) << logged.all();

        // Wraps the node from the inside out, giving 101 nodes in a chain. Each wrap adds an
        // object and an array, so the JSON is only a little over 200 levels deep, below the 256
        // the parser allows, and the limit on nodes has to catch it.
        std::string nodes = R"({"kind": "node"})";
        for (int i = 0; i < 100; ++i)
            nodes = R"({"kind": "node", "children": [)" + nodes + "]}";
        write("deepnodes.csb", layout(nodes));
        EXPECT_EQ(LayoutLoader::createNode("deepnodes.csb"), nullptr);
        // Reuses the capture from the first half of this block, so the log may hold both messages;
        // the text searched for belongs to the second file only.
        EXPECT_TRUE(logged.contains("nodes nested too deeply")) << logged.all();
    }
}

// Needs no fixture, as the parser works on bytes in memory and touches no files or nodes.
TEST(LayoutParserDepth, ADeepDocumentIsRefusedOnASmallStack) {
    // The first document is deep from its very start. The second hides the depth behind a valid
    // version, inside root, so that the limit is also tested below the top level.
    for (const std::string& text :
         {testsupport::deepJson(1000000),
          "{\"version\": 1, \"root\": " + testsupport::deepJson(300000, true) + "}"}) {
        // Declared outside the lambda, which fills them by reference, so the result is still there
        // once the run on the small stack is over.
        std::optional<engine::LayoutDocument> parsed;
        std::string error;
        ASSERT_TRUE(testsupport::runOnSmallStack(
            [&] { parsed = engine::LayoutParser::parse(text.data(), text.size(), &error); }));
        EXPECT_FALSE(parsed.has_value());
        // The message is checked in two parts because the position between them differs from one
        // document to the other.
        EXPECT_NE(error.find("JSON error at "), std::string::npos) << error;
        EXPECT_NE(error.find(": nested deeper than 256 levels"), std::string::npos) << error;
    }
}

TEST_F(LayoutLoaderTest, NestedCyclesAndFailuresDeepDownNameTheChain) {
    // Gives a layout whose only child refers to file, so every link of a chain sits at
    // root.children[0].
    auto nest = [](const std::string& file) {
        return layout(R"({"kind": "node", "children": [{"kind": "layout", "file": ")" + file +
                      R"("}]})");
    };
    // Forms the loop a, b, c and back to a. The reference to c is written "./c.csb" on purpose:
    // messages quote a name as the layout spells it.
    write("a.csb", nest("b.csb"));
    write("b.csb", nest("./c.csb"));
    write("c.csb", nest("a.csb"));
    {
        LogCapture logged;
        EXPECT_EQ(LayoutLoader::createNode("a.csb"), nullptr);
        // The chain reads from the innermost file outwards: the file that failed comes first, then
        // each file that referred to it, up to the one that was asked for.
        EXPECT_TRUE(
            logged.contains("\"a.csb\" (nested in \"./c.csb\" at root.children[0], nested in "
                            "\"b.csb\" at root.children[0], nested in \"a.csb\" at "
                            "root.children[0]): the nested layout leads back"))
            << logged.all();
    }
    // Replaces the end of the chain with a file that has an unknown kind. a.csb and b.csb are
    // unchanged, so loading a.csb again must pick up the new content of c.csb.
    write("c.csb", layout(R"({"kind": "nod"})"));
    {
        LogCapture logged;
        EXPECT_EQ(LayoutLoader::createNode("a.csb"), nullptr);
        EXPECT_TRUE(
            logged.contains("\"./c.csb\" (nested in \"b.csb\" at root.children[0], nested in "
                            "\"a.csb\" at root.children[0]): root.kind: unknown kind"))
            << logged.all();
    }
    // The same file twice side by side is no cycle.
    write("c.csb", layout(R"({"kind": "node", "name": "leaf"})"));
    // Only a file that is still being built counts as a cycle. Here the first use of c.csb is
    // finished before the second begins, so both are allowed.
    write("twice.csb", layout(R"({"kind": "node", "children": [
        {"kind": "layout", "file": "c.csb", "name": "one"},
        {"kind": "layout", "file": "c.csb", "name": "two", "tag": 9}]})"));
    Node* twice = LayoutLoader::createNode("twice.csb");
    ASSERT_NE(twice, nullptr);
    EXPECT_NE(twice->getChildByName("one"), nullptr);
    // The name and tag come from the reference, replacing the name "leaf" that the nested root
    // gives itself.
    EXPECT_EQ(twice->getChildByName("two")->getTag(), 9);
}

TEST_F(LayoutLoaderTest, BuildsFromBytesInMemory) {
    // Only the nested part is written to disk. The outer layout exists as text alone and is passed
    // as bytes with a made-up name.
    write("part.csb", layout(R"({"kind": "node", "name": "part", "children": [
        {"kind": "sprite", "name": "pic", "picture": {"file": "samples/res/dot.png"}}]})"));
    std::string text = layout(R"({"kind": "node", "name": "cached", "children": [
        {"kind": "layout", "file": "part.csb", "name": "FileNode_1"}]})");
    // The bytes need not exist as a file; nested references still come from the search paths.
    Node* root = LayoutLoader::createNode(bytesOf(text), "Cache/csb/cached.csb");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "cached");
    Node* nested = root->getChildByName("FileNode_1");
    ASSERT_NE(nested, nullptr);
    // Finding "pic" shows that part.csb was read from disk and its whole subtree attached, not
    // just its root.
    EXPECT_NE(nested->getChildByName("pic"), nullptr);

    // The bytes of a file on disk behave as the file does, cycles included.
    std::string selfReference =
        layout(R"({"kind": "node", "children": [{"kind": "layout", "file": "self.csb"}]})");
    // The file on disk has the same content as the bytes passed below, and the name given with the
    // bytes matches it. That match ties the two together and lets the reference be recognised as a
    // cycle.
    write("self.csb", selfReference);
    LogCapture logged;
    EXPECT_EQ(LayoutLoader::createNode(bytesOf(selfReference), "self.csb"), nullptr);
    EXPECT_TRUE(logged.contains("leads back")) << logged.all();
    // Empty data is refused like an empty file, and the message carries the name that came with
    // the data.
    EXPECT_EQ(LayoutLoader::createNode(Data(), "nothing.csb"), nullptr);
    EXPECT_TRUE(logged.contains("\"nothing.csb\": empty file")) << logged.all();
}

TEST_F(LayoutLoaderTest, AMissingPictureIsLoggedAndTheNodeKept) {
    // The size is written in the layout, so the node has a size to check even though no picture
    // can supply one.
    write("pic.csb", layout(R"({"kind": "sprite", "name": "s",
        "picture": {"file": "no/such.png"}, "size": [5, 6]})"));
    LogCapture logged;
    Node* node = LayoutLoader::createNode("pic.csb");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getContentSize(), Size(5, 6));
    // The message gives the layout file and the path of the node, here root, so the reference can
    // be found without searching the file.
    EXPECT_TRUE(logged.contains("\"pic.csb\" root: the picture \"no/such.png\" cannot be loaded"))
        << logged.all();
}

TEST_F(LayoutLoaderTest, SpriteFramesComeFromTheirSheet) {
    // 32 by 16 pixels, room for both frames of the sheet: "left.png" takes x from 0 to 16, and
    // "right.png" starts at 16 and is 12 wide, so it ends at 28.
    ASSERT_TRUE(
        rendertest::writeSolidPng(dir_.file("sheet.png"), 32, 16, engine::Color4B(0, 0, 255, 255)));
    write("sheet.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>frames</key><dict>
<key>left.png</key><dict><key>frame</key><string>{{0,0},{16,16}}</string>
<key>offset</key><string>{0,0}</string><key>rotated</key><false/>
<key>sourceSize</key><string>{16,16}</string></dict>
<key>right.png</key><dict><key>frame</key><string>{{16,0},{12,10}}</string>
<key>offset</key><string>{0,0}</string><key>rotated</key><false/>
<key>sourceSize</key><string>{12,10}</string></dict>
</dict><key>metadata</key><dict><key>textureFileName</key><string>sheet.png</string></dict>
</dict></plist>)");
    // Uses the second frame, whose size differs from both the first frame and the whole picture.
    // Only the right lookup can give 12 by 10 below.
    write("frames.csb", layout(R"({"kind": "sprite",
        "picture": {"frame": "right.png", "sheet": "sheet.plist"}})"));
    Node* node = LayoutLoader::createNode("frames.csb");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getContentSize(), Size(12, 10));

    // The sheet itself is fine and only the frame name is unknown, so the message can name both.
    write("noframe.csb", layout(R"({"kind": "sprite",
        "picture": {"frame": "middle.png", "sheet": "sheet.plist"}})"));
    LogCapture logged;
    // An unknown frame is treated like a missing picture: it is logged and the node is still
    // returned, so callers cannot rely on null to detect it.
    EXPECT_NE(LayoutLoader::createNode("noframe.csb"), nullptr);
    EXPECT_TRUE(logged.contains("the sheet \"sheet.plist\" has no frame \"middle.png\""))
        << logged.all();
}

}  // namespace
