#include "player/BookFiles.h"

#include "engine/platform/FileUtils.h"

namespace PQ {

std::string BookFiles::join(const std::string& bookPath, const std::string& folder,
                            const std::string& name) {
    if (!engine::FileUtils::isSafeRelativeName(name))
        return "";
    return bookPath + "/" + folder + "/" + name;
}

bool BookFiles::exists(const std::string& path) {
    return !path.empty() && engine::FileUtils::getInstance()->isFileExist(path);
}

}  // namespace PQ
