#include "player/BookFiles.h"

#include "engine/platform/FileUtils.h"

namespace PQ {

bool BookFiles::isSafeName(const std::string& name) {
    if (name.empty() || name[0] == '/')
        return false;
    if (name.find('\\') != std::string::npos)
        return false;
    if (name.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2)
            return false;
        start = end + 1;
    }
    return true;
}

std::string BookFiles::join(const std::string& bookPath, const std::string& folder,
                            const std::string& name) {
    if (!isSafeName(name))
        return "";
    return bookPath + "/" + folder + "/" + name;
}

bool BookFiles::exists(const std::string& path) {
    return !path.empty() && engine::FileUtils::getInstance()->isFileExist(path);
}

}  // namespace PQ
