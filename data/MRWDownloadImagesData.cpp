/*
 * Makes picture tasks under shared ownership and writes a task's five texts out as JSON; its
 * callbacks, numbers and flags stay out of the result.
 */
#include "data/MRWDownloadImagesData.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

std::shared_ptr<MRWDownloadImagesData> MRWDownloadImagesData::create() {
    return std::make_shared<MRWDownloadImagesData>();
}

std::string MRWDownloadImagesData::ToString() const {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    // Array order is the member order in the output.
    const std::pair<const char*, const std::string*> members[] = {
        {"m_task", &m_task}, {"m_url", &m_url},           {"m_path", &m_path},
        {"m_dir", &m_dir},   {"m_fileName", &m_fileName},
    };
    for (const auto& member : members) {
        writer.Key(member.first);
        // Passing the length keeps a text whole even with a zero byte inside it.
        writer.String(member.second->c_str(),
                      static_cast<rapidjson::SizeType>(member.second->size()));
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}
