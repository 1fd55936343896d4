/*
 * Turns a property list in memory into Values, using pugixml for the XML and a recursive walk for
 * the contents. Each public function makes a parser for one document, has `load` check the root's
 * kind, then runs `readDict` or `readArray`, which call `readValue` for each value and are called
 * back by it for nested containers. A false result means the nesting limit was hit; it passes up
 * through every level, and the public function empties what was gathered. Smaller faults are
 * logged and skipped without stopping the walk.
 */
#include "engine/platform/PlistReader.h"

#include <cstdint>
#include <cstring>
#include <pugixml.hpp>
#include <unordered_map>

#include "engine/base/Log.h"

namespace engine {
namespace {

// Reads one document; holds the source name for log lines and fails the whole document once the
// nesting limit is hit.
class PlistParser {
public:
    // Keeps a reference, so the caller's string must outlive the parser.
    explicit PlistParser(const std::string& sourceName) : sourceName_(sourceName) {}

    // Parses the buffer and returns the root container element, or an empty node (logged).
    pugi::xml_node load(const void* bytes, size_t size, const char* expectedRoot) {
        // A null buffer is treated as an empty one, which fails to parse and is logged below like
        // any other bad document.
        if (bytes == nullptr)
            size = 0;
        static const char kNothing = 0;
        // Keep white-space-only text so <string> </string> reads as " "; pugixml never loads
        // external entities, so a document cannot reach outside its own bytes.
        auto result =
            document_.load_buffer(bytes ? bytes : &kNothing, size,
                                  pugi::parse_default | pugi::parse_ws_pcdata, pugi::encoding_auto);
        if (!result) {
            log("plist %s: not a readable XML document (%s at offset %lld)", sourceName_.c_str(),
                result.description(), static_cast<long long>(result.offset));
            return pugi::xml_node();
        }
        pugi::xml_node root = document_.document_element();
        // The <plist> wrapper is optional: a document whose outermost element is already the
        // expected container is accepted too. Inside a wrapper only the first element is looked
        // at.
        if (std::strcmp(root.name(), "plist") == 0)
            root = firstElement(root);
        if (!root || std::strcmp(root.name(), expectedRoot) != 0) {
            log("plist %s: root is <%s>, expected <%s>", sourceName_.c_str(),
                root ? root.name() : "", expectedRoot);
            return pugi::xml_node();
        }
        return root;
    }

    // Reads a <dict>'s entries in file order. False when the document must be rejected.
    bool readDict(pugi::xml_node dict, int depth, OrderedValueMap& entries) {
        if (!enter(depth))
            return false;
        // Maps each key to its index in `entries`, so that a repeated key is found without a
        // search through the list.
        std::unordered_map<std::string, size_t> positions;
        pugi::xml_node pendingKey;
        for (pugi::xml_node child = firstElement(dict); child; child = nextElement(child)) {
            if (std::strcmp(child.name(), "key") == 0) {
                // Two keys in a row drop the first: <key>a</key><key>b</key><true/> logs "a" and
                // stores b = true.
                if (pendingKey) {
                    log("plist %s: key \"%s\" has no value", sourceName_.c_str(),
                        textOf(pendingKey).c_str());
                }
                pendingKey = child;
                continue;
            }
            if (!pendingKey) {
                log("plist %s: <%s> in a dict has no key", sourceName_.c_str(), child.name());
                continue;
            }
            std::string key = textOf(pendingKey);
            // The key is used up even if its value turns out to be unknown; otherwise the next
            // value would be stored under the wrong key.
            pendingKey = pugi::xml_node();
            Value value;
            bool known = false;
            // False here is the nesting limit, not a bad value, so the whole walk stops. `entries`
            // may be partly filled by then.
            if (!readValue(child, depth, value, known))
                return false;
            if (known)
                store(entries, positions, std::move(key), std::move(value));
        }
        if (pendingKey) {
            log("plist %s: key \"%s\" has no value", sourceName_.c_str(),
                textOf(pendingKey).c_str());
        }
        return true;
    }

    // Appends the values in file order. An unknown element leaves no gap, so later items move
    // down: <true/><foo/><false/> gives two items, with false at index 1.
    bool readArray(pugi::xml_node array, int depth, ValueVector& items) {
        if (!enter(depth))
            return false;
        for (pugi::xml_node child = firstElement(array); child; child = nextElement(child)) {
            Value value;
            bool known = false;
            if (!readValue(child, depth, value, known))
                return false;
            if (known)
                items.push_back(std::move(value));
        }
        return true;
    }

private:
    // Skips text nodes, which are common here because parsing keeps the white space between tags.
    static pugi::xml_node firstElement(pugi::xml_node parent) {
        pugi::xml_node child = parent.first_child();
        while (child && child.type() != pugi::node_element)
            child = child.next_sibling();
        return child;
    }

    static pugi::xml_node nextElement(pugi::xml_node node) {
        pugi::xml_node next = node.next_sibling();
        while (next && next.type() != pugi::node_element)
            next = next.next_sibling();
        return next;
    }

    // All text and CDATA directly inside the element, joined.
    static std::string textOf(pugi::xml_node node) {
        std::string text;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
                text += child.value();
            }
        }
        return text;
    }

    // Base64 text is usually wrapped and indented in the file; "AB\n\tCD" becomes "ABCD".
    static std::string withoutSpace(const std::string& text) {
        std::string result;
        result.reserve(text.size());
        for (char c : text) {
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') {
                result += c;
            }
        }
        return result;
    }

    // A repeated key keeps its first position and takes the later value.
    static void store(OrderedValueMap& entries, std::unordered_map<std::string, size_t>& positions,
                      std::string key, Value value) {
        // For keys a = 1, b = 2, a = 3 the result is a = 3, b = 2.
        auto found = positions.find(key);
        if (found != positions.end()) {
            entries[found->second].second = std::move(value);
            return;
        }
        // The index is taken before the append, and `key` is copied here before the next line
        // moves it away.
        positions.emplace(key, entries.size());
        entries.emplace_back(std::move(key), std::move(value));
    }

    // The root has depth 0 and each nested container adds 1, so depths 0 to 255 pass: 256
    // containers inside one another are accepted, and a 257th rejects the document.
    bool enter(int depth) {
        if (depth < PlistReader::kMaxDepth)
            return true;
        log("plist %s: nested deeper than %d levels", sourceName_.c_str(), PlistReader::kMaxDepth);
        return false;
    }

    // Reads one value element; `known` is false for an element that is logged and skipped.
    bool readValue(pugi::xml_node node, int depth, Value& value, bool& known) {
        // Returning true with `known` false means "skip this one and go on"; returning false means
        // "give up the document".
        known = true;
        const char* name = node.name();
        if (std::strcmp(name, "dict") == 0) {
            OrderedValueMap entries;
            if (!readDict(node, depth + 1, entries))
                return false;
            // Nested dicts are gathered in order first, so repeated keys follow the same rule as
            // in the root, and lose their order only here.
            value = Value(toValueMap(entries));
        } else if (std::strcmp(name, "array") == 0) {
            ValueVector items;
            if (!readArray(node, depth + 1, items))
                return false;
            value = Value(std::move(items));
        } else if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0) {
            value = Value(textOf(node));
        } else if (std::strcmp(name, "data") == 0) {
            value = Value(withoutSpace(textOf(node)));
        } else if (std::strcmp(name, "integer") == 0) {
            // Read as 64 bits first so that the range can be tested: 2147483647 is stored as an
            // int, 2147483648 as an INT64.
            int64_t number = Value(textOf(node)).asInt64();
            if (number >= INT32_MIN && number <= INT32_MAX) {
                value = Value(static_cast<int>(number));
            } else {
                value = Value(number);
            }
        } else if (std::strcmp(name, "real") == 0) {
            value = Value(Value(textOf(node)).asDouble());
        } else if (std::strcmp(name, "true") == 0) {
            value = Value(true);
        } else if (std::strcmp(name, "false") == 0) {
            value = Value(false);
        } else {
            log("plist %s: unknown element <%s> skipped", sourceName_.c_str(), name);
            known = false;
        }
        return true;
    }

    const std::string& sourceName_;
    // Owns the tree; the node returned by `load` points into it and is valid only while this
    // parser lives.
    pugi::xml_document document_;
};

}  // namespace

// Goes through the ordered reader, so both functions accept, reject and merge keys alike.
ValueMap PlistReader::readValueMap(const void* bytes, size_t size, const std::string& sourceName) {
    return toValueMap(readOrderedValueMap(bytes, size, sourceName));
}

OrderedValueMap PlistReader::readOrderedValueMap(const void* bytes, size_t size,
                                                 const std::string& sourceName) {
    PlistParser parser(sourceName);
    pugi::xml_node root = parser.load(bytes, size, "dict");
    OrderedValueMap entries;
    // A document that hit the limit gives nothing rather than the part read before it.
    if (root && !parser.readDict(root, 0, entries))
        entries.clear();
    return entries;
}

ValueVector PlistReader::readValueVector(const void* bytes, size_t size,
                                         const std::string& sourceName) {
    PlistParser parser(sourceName);
    pugi::xml_node root = parser.load(bytes, size, "array");
    ValueVector items;
    if (root && !parser.readArray(root, 0, items))
        items.clear();
    return items;
}

}  // namespace engine
