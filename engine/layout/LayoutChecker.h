#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/layout/LayoutDocument.h"

namespace engine {

/// Checks layout files as they are packaged, without building anything (no GL needed): the
/// format itself, the nested files they name and the pictures they show. Also checks lists of
/// the names code looks up in a layout, so that a renamed widget fails a test rather than a
/// scene.
///
/// Each problem is one line that names the file. Names are looked up through FileUtils' search
/// paths. Any thread may call, one checker per thread.
class LayoutChecker {
public:
    /// The problems of the layout `path` and of every file it nests: JSON and format errors, a
    /// nested reference to a missing file or back to a file that refers to it, a picture file
    /// that does not exist, a sheet that does not exist, lacks its picture or lacks the frame.
    /// Empty when all is sound.
    std::vector<std::string> checkFile(const std::string& path);

    /// The names of `names` that cannot be found in the layout `path`, as problems. A plain name
    /// may be any node of the tree, nested layouts included; a name with "/" is a path of child
    /// names from the root (a reference's children being those of its nested root).
    std::vector<std::string> checkNames(const std::string& path,
                                        const std::vector<std::string>& names);

    /// Checks a list of looked-up names: one layout per line, "file.csb: name1 name2 ...";
    /// blank lines and lines starting with "#" are skipped. The problems of checkNames for each
    /// line, and of lines that do not read.
    std::vector<std::string> checkNameList(const std::string& listPath);

private:
    // A parsed file, or the reason it did not parse.
    struct Parsed {
        std::optional<LayoutDocument> document;
        std::string error;
    };

    const Parsed& parsed(const std::string& path);
    void checkDocument(const std::string& path, std::vector<std::string>& chain,
                       std::vector<std::string>& problems);
    void checkNode(const NodeDescription& node, const std::string& path, const std::string& where,
                   std::vector<std::string>& chain, std::vector<std::string>& problems);
    void checkPicture(const PictureRef& picture, const std::string& path, const std::string& where,
                      std::vector<std::string>& problems);
    std::string sheetProblem(const PictureRef& picture);
    bool hasName(const NodeDescription& node, const std::string& name, int depth);
    bool hasPath(const NodeDescription& node, const std::vector<std::string>& steps, size_t next,
                 int depth);
    const std::vector<NodeDescription>* childrenOf(const NodeDescription& node);

    std::map<std::string, Parsed> parsed_;
    std::map<std::string, std::string> sheetProblems_;
};

}  // namespace engine
