/*
 * Walks parsed layout files and gathers problems as text instead of stopping at the first one. One
 * path descends from a document through its nodes into nested documents, checking pictures and
 * timeline frames on the way; the other looks up names in the same trees, following references as
 * if the nested root stood in their place. Both share a cache of parsed files, and picture sheet
 * results have a cache of their own. Neither cache is ever cleared, so a checker does not notice
 * files that change after it has read them.
 */
#include "engine/layout/LayoutChecker.h"

#include <algorithm>
#include <sstream>

#include "engine/base/Value.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

// Different spellings of one file give one key, which both the parse cache and the cycle check
// rely on. A name that cannot be resolved stands for itself, so it still has a usable key.
std::string fileKey(const std::string& name) {
    std::string full = FileUtils::getInstance()->fullPathForFilename(name);
    return FileUtils::normalizePath(full.empty() ? name : full);
}

// Keeps the slash so that a file name can be appended directly: "ui/a.plist" gives "ui/", and
// "a.plist" gives "".
std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// The pointer leads into `map` and is valid only as long as that map lives; null means the key is
// absent.
const Value* member(const ValueMap& map, const char* key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

// Strips "\r" too, since getline leaves it at the end of lines that finish with "\r\n".
std::string trimmed(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos)
        return "";
    size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> steps;
    size_t begin = 0;
    // The `<=` lets a trailing slash yield a last empty step: "a/" gives "a" and "", while "a/b"
    // ends once `begin` reaches 4, past the size of 3.
    while (begin <= path.size()) {
        size_t end = path.find('/', begin);
        if (end == std::string::npos)
            end = path.size();
        steps.push_back(path.substr(begin, end - begin));
        begin = end + 1;
    }
    return steps;
}

}  // namespace

// Failures are cached along with their error text, so a broken file is read once however many
// nodes refer to it. The returned reference stays valid while further files are parsed, because
// inserting into a std::map does not move its entries; callers hold it across recursive calls.
const LayoutChecker::Parsed& LayoutChecker::parsed(const std::string& path) {
    std::string key = fileKey(path);
    auto it = parsed_.find(key);
    if (it != parsed_.end())
        return it->second;
    Parsed entry;
    entry.document = LayoutLoader::readDocument(path, &entry.error);
    return parsed_.emplace(key, std::move(entry)).first->second;
}

std::vector<std::string> LayoutChecker::checkFile(const std::string& path) {
    std::vector<std::string> problems;
    std::vector<std::string> chain;
    checkDocument(path, chain, problems);
    // A file nested twice reports its problems twice; once is enough.
    std::vector<std::string> unique;
    for (const std::string& problem : problems) {
        if (std::find(unique.begin(), unique.end(), problem) == unique.end())
            unique.push_back(problem);
    }
    return unique;
}

// `chain` holds the keys of the files currently open, from the outermost to this one. The early
// return comes before the push, so each push has its pop, and a file may be nested twice side by
// side without counting as a cycle.
void LayoutChecker::checkDocument(const std::string& path, std::vector<std::string>& chain,
                                  std::vector<std::string>& problems) {
    const Parsed& entry = parsed(path);
    if (!entry.document) {
        problems.push_back("\"" + path + "\": " + entry.error);
        return;
    }
    chain.push_back(fileKey(path));
    checkNode(entry.document->root, path, "root", chain, problems);
    if (entry.document->timeline) {
        const TimelineDescription& timeline = *entry.document->timeline;
        for (size_t t = 0; t < timeline.tracks.size(); ++t) {
            const TimelineTrack& track = timeline.tracks[t];
            if (track.property != TrackProperty::Picture)
                continue;
            for (size_t k = 0; k < track.frames.size(); ++k) {
                checkPicture(track.frames[k].picture, path,
                             "timeline.tracks[" + std::to_string(t) + "].frames[" +
                                 std::to_string(k) + "].value",
                             problems);
            }
        }
    }
    chain.pop_back();
}

// `where` grows with the descent, so a problem names its exact place, such as
// "root.children[2].picture". All four pictures are checked whatever the kind, since checkPicture
// ignores empty ones.
void LayoutChecker::checkNode(const NodeDescription& node, const std::string& path,
                              const std::string& where, std::vector<std::string>& chain,
                              std::vector<std::string>& problems) {
    checkPicture(node.picture, path, where + ".picture", problems);
    checkPicture(node.pressedPicture, path, where + ".pressedPicture", problems);
    checkPicture(node.disabledPicture, path, where + ".disabledPicture", problems);
    checkPicture(node.checkPicture, path, where + ".checkPicture", problems);
    if (node.kind == NodeKind::Layout) {
        std::string at = "\"" + path + "\" " + where + ".file: ";
        // Tested before descending, so that a missing file is reported at the node that refers to
        // it.
        if (!FileUtils::getInstance()->isFileExist(node.file)) {
            problems.push_back(at + "the nested layout \"" + node.file + "\" does not exist");
        } else if (std::find(chain.begin(), chain.end(), fileKey(node.file)) != chain.end()) {
            // With a nesting b and b nesting a, the chain is [a, b] when b's reference to a is
            // reached, so the walk stops there instead of recursing forever.
            problems.push_back(at + "the nested layout \"" + node.file + "\" leads back to itself");
        } else if (static_cast<int>(chain.size()) > LayoutLoader::kMaxNesting) {
            // The chain includes the outermost file, so a size of kMaxNesting still allows one
            // more level: kMaxNesting nested files below the outermost pass, and the next one is
            // refused.
            problems.push_back(at + "layouts nested too deeply");
        } else {
            checkDocument(node.file, chain, problems);
        }
    }
    for (size_t i = 0; i < node.children.size(); ++i) {
        checkNode(node.children[i], path, where + ".children[" + std::to_string(i) + "]", chain,
                  problems);
    }
}

void LayoutChecker::checkPicture(const PictureRef& picture, const std::string& path,
                                 const std::string& where, std::vector<std::string>& problems) {
    if (picture.empty())
        return;
    std::string at = "\"" + path + "\" " + where + ": ";
    if (picture.source == PictureRef::Source::File) {
        if (!FileUtils::getInstance()->isFileExist(picture.name))
            problems.push_back(at + "the picture \"" + picture.name + "\" does not exist");
        return;
    }
    // The sheet's problem comes back without a location because its cached text serves every place
    // that shows the frame; the location is added here.
    std::string problem = sheetProblem(picture);
    if (!problem.empty())
        problems.push_back(at + problem);
}

std::string LayoutChecker::sheetProblem(const PictureRef& picture) {
    FileUtils* files = FileUtils::getInstance();
    std::string sheetPath = files->fullPathForFilename(picture.sheet);
    if (sheetPath.empty())
        return "the sheet \"" + picture.sheet + "\" does not exist";
    // The newline keeps path and frame name apart in the key. An empty cached text means that the
    // frame was found to be sound.
    std::string key = sheetPath + "\n" + picture.name;
    auto known = sheetProblems_.find(key);
    if (known != sheetProblems_.end())
        return known->second;

    std::string problem;
    ValueMap sheet = files->getValueMapFromFile(sheetPath);
    const Value* frames = member(sheet, "frames");
    if (!frames || frames->getType() != Value::Type::MAP) {
        problem = "the sheet \"" + picture.sheet + "\" has no frames";
    } else if (!frames->asValueMap().count(picture.name)) {
        problem = "the sheet \"" + picture.sheet + "\" has no frame \"" + picture.name + "\"";
    } else {
        // Where the frame cache will look for the sheet's picture.
        std::string texture;
        const Value* metadata = member(sheet, "metadata");
        if (metadata && metadata->getType() == Value::Type::MAP) {
            if (const Value* name = member(metadata->asValueMap(), "textureFileName"))
                texture = name->asString();
        }
        bool found = false;
        if (texture.empty()) {
            texture = sheetPath;
            size_t dot = texture.find_last_of('.');
            // Removes the extension only if the dot lies in the file name and is not its first
            // character. For "ui/a.plist" the dot at 4 exceeds 2 + 1, giving "ui/a.png"; for
            // "v1.2/a" the dot at 2 does not exceed 4 + 1, so ".png" is just appended. Without a
            // slash, npos + 1 wraps to 0 and the test still holds.
            if (dot != std::string::npos && dot > texture.find_last_of('/') + 1)
                texture.erase(dot);
            texture += ".png";
            found = files->isFileExist(texture);
        } else {
            // A named texture is sought beside the sheet first, then as a name of its own through
            // the search paths.
            found =
                files->isFileExist(folderOf(sheetPath) + texture) || files->isFileExist(texture);
        }
        if (!found)
            problem =
                "the picture \"" + texture + "\" of sheet \"" + picture.sheet + "\" does not exist";
    }
    sheetProblems_.emplace(key, problem);
    return problem;
}

// A reference yields the children of its nested root. Null means that the nested file did not
// parse, which lookups treat as not found.
const std::vector<NodeDescription>* LayoutChecker::childrenOf(const NodeDescription& node) {
    if (node.kind != NodeKind::Layout)
        return &node.children;
    const Parsed& entry = parsed(node.file);
    return entry.document ? &entry.document->root.children : nullptr;
}

// Searches depth first, starting with `node` itself. `depth` counts node levels, not files, and
// its limit ends the walk when layouts refer back to themselves, as no chain is kept here.
bool LayoutChecker::hasName(const NodeDescription& node, const std::string& name, int depth) {
    if (depth > LayoutLoader::kMaxNesting * 4)
        return false;
    std::string own = node.name;
    // A reference's own name wins; only an unnamed one goes by the name of its nested root.
    if (node.kind == NodeKind::Layout && own.empty()) {
        const Parsed& entry = parsed(node.file);
        if (entry.document)
            own = entry.document->root.name;
    }
    if (own == name)
        return true;
    const std::vector<NodeDescription>* children = childrenOf(node);
    if (!children)
        return false;
    for (const NodeDescription& child : *children) {
        if (hasName(child, name, depth + 1))
            return true;
    }
    return false;
}

// Matches steps[next] against the children of `node`, so the starting root's own name is not part
// of a path.
bool LayoutChecker::hasPath(const NodeDescription& node, const std::vector<std::string>& steps,
                            size_t next, int depth) {
    if (next == steps.size())
        return true;
    if (depth > LayoutLoader::kMaxNesting * 4)
        return false;
    const std::vector<NodeDescription>* children = childrenOf(node);
    if (!children)
        return false;
    for (const NodeDescription& child : *children) {
        std::string own = child.name;
        if (child.kind == NodeKind::Layout && own.empty()) {
            const Parsed& entry = parsed(child.file);
            if (entry.document)
                own = entry.document->root.name;
        }
        // The loader's lookups take the first child of a name, and so does this.
        if (own == steps[next])
            return hasPath(child, steps, next + 1, depth + 1);
    }
    return false;
}

std::vector<std::string> LayoutChecker::checkNames(const std::string& path,
                                                   const std::vector<std::string>& names) {
    std::vector<std::string> problems;
    const Parsed& entry = parsed(path);
    if (!entry.document) {
        problems.push_back("\"" + path + "\": " + entry.error);
        return problems;
    }
    const NodeDescription& root = entry.document->root;
    for (const std::string& name : names) {
        bool found = name.find('/') == std::string::npos ? hasName(root, name, 0)
                                                         : hasPath(root, splitPath(name), 0, 0);
        if (!found)
            problems.push_back("\"" + path + "\": no node \"" + name + "\"");
    }
    return problems;
}

// Each list line is handled by itself, so a malformed one is reported and the rest are still
// checked.
std::vector<std::string> LayoutChecker::checkNameList(const std::string& listPath) {
    std::vector<std::string> problems;
    FileUtils* files = FileUtils::getInstance();
    if (!files->isFileExist(listPath)) {
        problems.push_back("\"" + listPath + "\": file not found");
        return problems;
    }
    std::istringstream lines(files->getStringFromFile(listPath));
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Counted before blank lines and comments are skipped, so that reported numbers match the
        // file.
        ++number;
        line = trimmed(line);
        if (line.empty() || line[0] == '#')
            continue;
        size_t colon = line.find(':');
        std::string layout = colon == std::string::npos ? "" : trimmed(line.substr(0, colon));
        if (layout.empty()) {
            problems.push_back("\"" + listPath + "\" line " + std::to_string(number) +
                               ": expected \"file.csb: name1 name2 ...\"");
            continue;
        }
        // Names are split at whitespace, so a listed name cannot contain a space. A line without
        // names still reports a layout that fails to parse.
        std::istringstream words(line.substr(colon + 1));
        std::vector<std::string> names;
        std::string word;
        while (words >> word)
            names.push_back(word);
        for (std::string& problem : checkNames(layout, names))
            problems.push_back("\"" + listPath + "\" line " + std::to_string(number) + ": " +
                               problem);
    }
    return problems;
}

}  // namespace engine
