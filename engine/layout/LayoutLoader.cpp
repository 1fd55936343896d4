/*
 * Turns layout files into node trees, timelines or plain descriptions. The overloads that take a
 * path read the bytes through readFile and hand them to the parser. For a tree, a Builder then
 * walks the parsed description depth first, making each node with makeLayoutNode and joining it to
 * its parent with addLayoutChild. A reference to another file sends the walk back to reading and
 * parsing, with a stack of open files that serves both cycle detection and log lines. Timelines
 * take a separate route that parses for itself and builds no nodes.
 */
#include "engine/layout/LayoutLoader.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/base/Data.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutNodeFactory.h"
#include "engine/layout/LayoutParser.h"
#include "engine/layout/LayoutTimeline.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

// The same file reached under two spellings counts once.
std::string fileKey(const std::string& name) {
    // When the lookup gives an empty path the name itself is the key, so a layout built from
    // memory still has one to compare.
    std::string full = FileUtils::getInstance()->fullPathForFilename(name);
    return FileUtils::normalizePath(full.empty() ? name : full);
}

// Fills `out` and returns true, or writes the reason to `error`, which must not be null here. The
// reason carries no file name; callers that log put it in front.
bool readFile(const std::string& path, Data& out, std::string* error) {
    FileUtils* files = FileUtils::getInstance();
    if (!files->isFileExist(path)) {
        *error = "file not found";
        return false;
    }
    out = files->getDataFromFile(path);
    if (out.isNull()) {
        *error = "the file is empty or cannot be read";
        return false;
    }
    return true;
}

// The picture files a document's nodes show (nested files not followed), gathered so they can
// be decoded side by side before the nodes are built one after the other.
void collectPictureFiles(const NodeDescription& node, std::vector<std::string>& files) {
    // Frame pictures are left out because their name is that of a frame in a sheet, not of an
    // image file.
    for (const PictureRef* picture :
         {&node.picture, &node.pressedPicture, &node.disabledPicture, &node.checkPicture}) {
        if (picture->source == PictureRef::Source::File && !picture->empty())
            files.push_back(picture->name);
    }
    for (const NodeDescription& child : node.children)
        collectPictureFiles(child, files);
}

// Builds one layout with the files it nests; the first failure ends it.
class Builder {
public:
    Node* buildTop(const Data& bytes, const std::string& name) {
        // The frame goes on before parsing so that describeTop can name a parse failure and a
        // reference back to this file is caught. With a.csb on the stack, a reference to b.csb
        // makes it [a, b], and one from there to a.csb matches the first key.
        stack_.push_back(Frame{name, fileKey(name), ""});
        Node* root = buildBytes(bytes);
        stack_.pop_back();
        return root;
    }

private:
    struct Frame {
        std::string name;
        std::string key;
        // Where the parent file refers to this one; empty for the file asked for.
        std::string referencedAt;
    };

    // The file on top of the stack with the chain of references that led to it, for log lines:
    // "c.csb" (nested in "b.csb" at root.children[0], nested in "a.csb" at root.children[1]).
    std::string describeTop() const {
        size_t last = stack_.size() - 1;
        std::string text = "\"" + stack_[last].name + "\"";
        // Walks from the innermost file outwards. The place of a reference is kept in the nested
        // file's frame, the parent's name in the frame below, hence both i and i - 1.
        for (size_t i = last; i > 0; --i) {
            text += i == last ? " (" : ", ";
            text += "nested in \"" + stack_[i - 1].name + "\" at " + stack_[i].referencedAt;
        }
        if (last > 0)
            text += ")";
        return text;
    }

    // Builds a document whose frame is on top of the stack.
    Node* buildDocument(const LayoutDocument& document) {
        std::vector<std::string> pictures;
        collectPictureFiles(document.root, pictures);
        TextureCache::getInstance()->decodeAhead(pictures);
        return buildNode(document.root, "root");
    }

    // Whatever failed has already logged its reason, so a null child is passed straight up without
    // a second line. `where` grows with the walk, as in root.children[0].children[2], and starts
    // at root again in each file.
    Node* buildNode(const NodeDescription& description, const std::string& where) {
        if (description.kind == NodeKind::Layout)
            return buildReference(description, where);
        std::string context = "LayoutLoader: " + describeTop() + " " + where;
        Node* node = makeLayoutNode(description, context);
        if (!node)
            return nullptr;
        for (size_t i = 0; i < description.children.size(); ++i) {
            const NodeDescription& childDescription = description.children[i];
            Node* child =
                buildNode(childDescription, where + ".children[" + std::to_string(i) + "]");
            if (!child)
                return nullptr;
            if (!addLayoutChild(node, description.kind, child, childDescription.z, context))
                return nullptr;
        }
        return node;
    }

    Node* buildReference(const NodeDescription& reference, const std::string& where) {
        const std::string& file = reference.file;
        std::string key = fileKey(file);
        bool cycle = std::any_of(stack_.begin(), stack_.end(),
                                 [&](const Frame& frame) { return frame.key == key; });
        // Pushed after the cycle search, or the new frame would match itself, and before the two
        // refusals, so that describeTop names the refused file and the place that refers to it.
        stack_.push_back(Frame{file, key, where});
        Node* root = nullptr;
        // The file asked for takes a stack entry of its own. With a limit of 16, the sixteenth
        // nested file makes 17 entries and is built; the seventeenth makes 18 and is refused.
        if (cycle) {
            engine::log("LayoutLoader: %s: the nested layout leads back to a file being built",
                        describeTop().c_str());
        } else if (static_cast<int>(stack_.size()) > LayoutLoader::kMaxNesting + 1) {
            engine::log("LayoutLoader: %s: layouts nested more than %d deep", describeTop().c_str(),
                        LayoutLoader::kMaxNesting);
        } else {
            root = buildFile(file);
        }
        stack_.pop_back();
        if (root)
            applyReference(root, reference);
        return root;
    }

    Node* buildFile(const std::string& file) {
        Data bytes;
        std::string error;
        if (!readFile(file, bytes, &error)) {
            engine::log("LayoutLoader: %s: %s", describeTop().c_str(), error.c_str());
            return nullptr;
        }
        return buildBytes(bytes);
    }

    // `document` lives until its whole tree is built, so the descriptions passed by reference
    // through the recursion stay valid.
    Node* buildBytes(const Data& bytes) {
        std::string error;
        std::optional<LayoutDocument> document =
            LayoutParser::parse(bytes.getBytes(), bytes.getSize(), &error);
        if (!document) {
            engine::log("LayoutLoader: %s: %s", describeTop().c_str(), error.c_str());
            return nullptr;
        }
        return buildDocument(*document);
    }

    // The reference's own placement replaces the nested root's.
    static void applyReference(Node* root, const NodeDescription& reference) {
        // Name, tag and anchor replace the nested root's only when the reference has them. The
        // values below are set regardless, so the nested root's own position or visibility is lost
        // even when the reference gives none. The z order is left to the parent's addLayoutChild.
        if (!reference.name.empty())
            root->setName(reference.name);
        if (reference.tag != Node::INVALID_TAG)
            root->setTag(reference.tag);
        if (reference.anchor)
            root->setAnchorPoint(*reference.anchor);
        root->setPosition(reference.position);
        root->setScale(reference.scale.x, reference.scale.y);
        root->setRotation(reference.rotation);
        root->setVisible(reference.visible);
        root->setOpacity(reference.opacity);
        if (reference.color)
            root->setColor(*reference.color);
    }

    std::vector<Frame> stack_;
};

// The nodes are parsed and checked too, so a mistake among them also costs the timeline. The
// description is moved into shared ownership, which lets it outlive the local document.
LayoutTimeline* timelineOf(const Data& bytes, const std::string& name) {
    std::string error;
    std::optional<LayoutDocument> document =
        LayoutParser::parse(bytes.getBytes(), bytes.getSize(), &error);
    if (!document) {
        engine::log("LayoutLoader: \"%s\": %s", name.c_str(), error.c_str());
        return nullptr;
    }
    if (!document->timeline)
        return nullptr;
    return LayoutTimeline::create(
        std::make_shared<const TimelineDescription>(std::move(*document->timeline)));
}

}  // namespace

Node* LayoutLoader::createNode(const std::string& path) {
    Data bytes;
    std::string error;
    if (!readFile(path, bytes, &error)) {
        engine::log("LayoutLoader: \"%s\": %s", path.c_str(), error.c_str());
        return nullptr;
    }
    return createNode(bytes, path);
}

Node* LayoutLoader::createNode(const Data& bytes, const std::string& name) {
    Builder builder;
    return builder.buildTop(bytes, name);
}

LayoutTimeline* LayoutLoader::createTimeline(const std::string& path) {
    Data bytes;
    std::string error;
    if (!readFile(path, bytes, &error)) {
        engine::log("LayoutLoader: \"%s\": %s", path.c_str(), error.c_str());
        return nullptr;
    }
    return timelineOf(bytes, path);
}

LayoutTimeline* LayoutLoader::createTimeline(const Data& bytes, const std::string& name) {
    return timelineOf(bytes, name);
}

std::optional<LayoutDocument> LayoutLoader::readDocument(const std::string& path,
                                                         std::string* error) {
    Data bytes;
    // readFile writes its reason unconditionally, while `error` may be null here, so a local
    // string takes it first.
    std::string reason;
    if (!readFile(path, bytes, &reason)) {
        if (error)
            *error = reason;
        return std::nullopt;
    }
    return readDocument(bytes, error);
}

std::optional<LayoutDocument> LayoutLoader::readDocument(const Data& bytes, std::string* error) {
    return LayoutParser::parse(bytes.getBytes(), bytes.getSize(), error);
}

}  // namespace engine
