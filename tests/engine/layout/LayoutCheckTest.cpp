/*
 * Runs LayoutChecker over the packaged layouts and over small layouts written for the purpose. The
 * first two tests act as a check of the resources themselves: they collect files below the
 * resource folder and expect an empty problem list for each. The others write layouts, sheets and
 * name lists through the fixture and compare the reported problems with the expected text.
 * Problems come back as a list of lines, which joined() and anyContains() turn into something a
 * test can compare.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "LayoutTestSupport.h"
#include "engine/layout/LayoutChecker.h"

using engine::LayoutChecker;

namespace {

namespace fs = std::filesystem;

// The packaged resources: the repository's "res" folder.
fs::path resourceFolder() {
    // ENGINE_RES_DIR names the folder that contains "res", not "res" itself. Without it the tests
    // look below the current working directory.
    const char* root = std::getenv("ENGINE_RES_DIR");
    return fs::path(root ? root : ".") / "res";
}

// Every file under `folder` with `extension`, as names relative to it, sorted.
std::vector<std::string> filesUnder(const fs::path& folder, const std::string& extension) {
    std::vector<std::string> names;
    // A missing folder gives an empty list, where the directory iterator would throw. Callers
    // assert that the list is not empty, so a wrong path fails the test instead of passing with
    // nothing checked.
    if (!fs::is_directory(folder))
        return names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // Names are cut relative to folder and use forward slashes on every platform, for example
        // "samples/csb/demo.csb", which is the form layouts are looked up by.
        if (entry.is_regular_file() && entry.path().extension() == extension)
            names.push_back(entry.path().lexically_relative(folder).generic_string());
    }
    // Directory iteration has no defined order; sorting keeps the order of checks and of failure
    // messages the same from run to run.
    std::sort(names.begin(), names.end());
    return names;
}

// An empty list gives "", so comparing the result with "" both tests for no problems and prints
// all of them when there are some.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// True if text occurs inside at least one line, so callers can give just the telling part of a
// message.
bool anyContains(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(text) != std::string::npos;
    });
}

class LayoutCheckTest : public layouttest::LayoutTest {};

// The check of the packaged layouts: each ".csb" under res/ must read, nest only files that
// exist and show only pictures that exist.
TEST_F(LayoutCheckTest, EveryPackagedLayoutIsSound) {
    std::vector<std::string> layouts = filesUnder(resourceFolder(), ".csb");
    ASSERT_FALSE(layouts.empty()) << "no layout under " << resourceFolder();
    // Makes sure the scan reached the real resource tree, by looking for one layout known to be in
    // it.
    EXPECT_NE(std::find(layouts.begin(), layouts.end(), "samples/csb/demo.csb"), layouts.end());
    LayoutChecker checker;
    for (const std::string& layout : layouts)
        EXPECT_EQ(joined(checker.checkFile(layout)), "") << layout;
}

// Every res/layout-names/*.txt lists, per layout, the names code looks up in it.
TEST_F(LayoutCheckTest, EveryNameTheCodeLooksUpIsInItsLayout) {
    std::vector<std::string> lists = filesUnder(resourceFolder() / "layout-names", ".txt");
    ASSERT_FALSE(lists.empty());
    // The names found are relative to layout-names, so that prefix is put back below before the
    // checker looks the list up.
    LayoutChecker checker;
    for (const std::string& list : lists)
        EXPECT_EQ(joined(checker.checkNameList("layout-names/" + list)), "") << list;
}

// Each case writes its own t.csb, checks it with a new checker and looks for one message. The
// files set up first are the sound targets that the cases refer to or just miss.
TEST_F(LayoutCheckTest, FindsEachKindOfFault) {
    // A 4 by 4 picture, the size of the frame that sheet.plist cuts from it. The test stops here
    // if it cannot be written, since the sound case depends on it.
    ASSERT_TRUE(
        rendertest::writeSolidPng(dir_.file("pics/ok.png"), 4, 4, engine::Color4B(1, 2, 3, 255)));
    write("sheet.plist",
          "<plist><dict><key>frames</key><dict><key>a.png</key><dict><key>frame</key>"
          "<string>{{0,0},{4,4}}</string></dict></dict><key>metadata</key><dict>"
          "<key>textureFileName</key><string>pics/ok.png</string></dict></dict></plist>");
    // This sheet has no metadata and so names no picture. The checker then expects one beside the
    // sheet under the same name, as the "nopic.png" message below shows.
    write("nopic.plist",
          "<plist><dict><key>frames</key><dict><key>a.png</key><dict/></dict></dict></plist>");
    write("good.csb", layout(R"({"kind": "node", "children": [
        {"kind": "sprite", "picture": {"file": "pics/ok.png"}},
        {"kind": "sprite", "picture": {"frame": "a.png", "sheet": "sheet.plist"}}]})"));
    // Places the node under test after a plain sibling, so faults are reported at root.children[1]
    // and a wrong index would be noticed.
    auto child = [](const std::string& node) {
        return layout(R"({"kind": "node", "children": [{"kind": "node"}, )" + node + "]}");
    };
    struct Case {
        const char* label;
        std::string text;
        std::string expected;  // "" when the file is sound
    };
    // Expected texts are parts of a line. Where they begin with a file name they also prove which
    // file is blamed: a fault inside broken.csb is reported under that name, not under t.csb.
    const Case cases[] = {
        {"sound", child(R"({"kind": "layout", "file": "good.csb"})"), ""},
        {"JSON error", "{\"version\": 1,", "\"t.csb\": JSON error"},
        {"unknown kind", child(R"({"kind": "scrollview"})"),
         "root.children[1].kind: unknown kind \"scrollview\""},
        {"missing picture", child(R"({"kind": "sprite", "picture": {"file": "pics/no.png"}})"),
         "\"t.csb\" root.children[1].picture: the picture \"pics/no.png\" does not exist"},
        {"missing sheet",
         child(R"({"kind": "sprite", "picture": {"frame": "a.png", "sheet": "no.plist"}})"),
         "the sheet \"no.plist\" does not exist"},
        {"missing frame",
         child(R"({"kind": "sprite", "picture": {"frame": "b.png", "sheet": "sheet.plist"}})"),
         "the sheet \"sheet.plist\" has no frame \"b.png\""},
        {"sheet without its picture",
         child(R"({"kind": "sprite", "picture": {"frame": "a.png", "sheet": "nopic.plist"}})"),
         "the picture \"" + dir_.file("nopic.png") + "\" of sheet \"nopic.plist\" does not exist"},
        {"missing nested layout", child(R"({"kind": "layout", "file": "gone.csb"})"),
         "\"t.csb\" root.children[1].file: the nested layout \"gone.csb\" does not exist"},
        {"nested cycle", child(R"({"kind": "layout", "file": "loop.csb"})"),
         "\"loop.csb\" root.file: the nested layout \"t.csb\" leads back to itself"},
        {"fault inside a nested layout", child(R"({"kind": "layout", "file": "broken.csb"})"),
         "\"broken.csb\": root.opacity"},
        {"missing picture in a timeline",
         layout(R"({"kind": "sprite"})", R"({"duration": 1, "tracks": [{"target": "",
             "property": "picture", "frames": [{"frame": 1, "value": {"file": "x.png"}}]}]})"),
         "\"t.csb\" timeline.tracks[0].frames[0].value: the picture \"x.png\" does not exist"},
    };
    // Points back at t.csb, which closes a loop only while the "nested cycle" case is the one
    // written there. The fault is then found at the reference inside loop.csb.
    write("loop.csb", layout(R"({"kind": "layout", "file": "t.csb"})"));
    write("broken.csb", layout(R"({"kind": "node", "opacity": -1})"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Every case overwrites the same file, because loop.csb and the expected messages refer to
        // it by this name.
        write("t.csb", c.text);
        LayoutChecker checker;  // a fresh one: the checker keeps what it has read
        std::vector<std::string> problems = checker.checkFile("t.csb");
        if (c.expected.empty())
            EXPECT_EQ(joined(problems), "");
        else
            EXPECT_TRUE(anyContains(problems, c.expected)) << joined(problems);
    }
}

TEST_F(LayoutCheckTest, NameListsFindNamesAnywhereOrByPath) {
    write("inner.csb", layout(R"({"kind": "node", "name": "innerRoot", "children": [
        {"kind": "node", "name": "Image_1"}, {"kind": "node", "name": "Text_1"}]})"));
    // inner.csb is referenced twice, once with the name FileNode_1 and once with none. The list
    // below reaches its nodes both as FileNode_1/Image_1 and as innerRoot/Text_1.
    write("outer.csb", layout(R"({"kind": "node", "children": [
        {"kind": "node", "name": "ScrollView", "children": [{"kind": "node", "name": "Button_3"}]},
        {"kind": "layout", "name": "FileNode_1", "file": "inner.csb"},
        {"kind": "layout", "file": "inner.csb"}]})"));
    // The first outer.csb line holds only valid names, among them Button_3 without its parent. In
    // the second, Button_4 does not exist, Button_3 lies outside FileNode_1, and
    // Button_3/ScrollView has parent and child swapped.
    write("names.txt",
          "# a comment\n\n"
          "outer.csb: Button_3 ScrollView/Button_3 FileNode_1/Image_1 innerRoot/Text_1\n"
          "outer.csb: Button_4 FileNode_1/Button_3 Button_3/ScrollView\n"
          "no colon here\n"
          "missing.csb: a\n");
    LayoutChecker checker;
    std::vector<std::string> problems = checker.checkNameList("names.txt");
    EXPECT_EQ(joined(problems),
              "\"names.txt\" line 4: \"outer.csb\": no node \"Button_4\"\n"
              "\"names.txt\" line 4: \"outer.csb\": no node \"FileNode_1/Button_3\"\n"
              "\"names.txt\" line 4: \"outer.csb\": no node \"Button_3/ScrollView\"\n"
              "\"names.txt\" line 5: expected \"file.csb: name1 name2 ...\"\n"
              "\"names.txt\" line 6: \"missing.csb\": file not found\n");
    // A list that cannot be found is itself reported as a problem, so it does not pass as an empty
    // list.
    EXPECT_TRUE(
        anyContains(checker.checkNameList("nothing.txt"), "\"nothing.txt\": file not found"));
}

}  // namespace
