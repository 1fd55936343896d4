/*
 * Ties a transfer record to MRWDownload's callback registry: the record keeps three ids, while the
 * functions themselves sit in the manager's map. Setters swap an id through registerFunc, getters
 * look the function up by id at each call, and the destructor drops the remaining entries.
 */
#include "data/DownLoadFileData.h"

#include "app/MRWTime.h"
#include "data/MRWDownload.h"

DownLoadFileData* DownLoadFileData::create() {
    return new DownLoadFileData();
}

void DownLoadFileData::del(DownLoadFileData* record) {
    delete record;
}

// An id still at -999 is passed on too; delFunc ignores ids of 0 or below.
DownLoadFileData::~DownLoadFileData() {
    MRWDownload* manager = MRWDownload::getInstance();
    manager->delFunc(m_beginFuncId);
    manager->delFunc(m_downloadingFuncId);
    manager->delFunc(m_endFuncId);
}

std::string DownLoadFileData::getTag() const {
    return m_dir + "/" + m_fileName;
}

std::string DownLoadFileData::getPath() const {
    return getTag();
}

int DownLoadFileData::registerFunc(int oldId, const DownLoadFileFunc& fn) {
    MRWDownload* manager = MRWDownload::getInstance();
    // The old entry goes first, so replacing or clearing a callback leaves no orphan in the
    // registry.
    manager->delFunc(oldId);
    // Back at -999, the id makes getFunc return an empty function.
    if (!fn)
        return -999;
    const int id = MRWTime::getInstance()->getRandomL();
    manager->addFunc(id, fn);
    return id;
}

void DownLoadFileData::setBeginFunc(const DownLoadFileFunc& fn) {
    m_beginFuncId = registerFunc(m_beginFuncId, fn);
}

void DownLoadFileData::setDownloadingFunc(const DownLoadFileFunc& fn) {
    m_downloadingFuncId = registerFunc(m_downloadingFuncId, fn);
}

void DownLoadFileData::setEndFunc(const DownLoadFileFunc& fn) {
    m_endFuncId = registerFunc(m_endFuncId, fn);
}

DownLoadFileFunc DownLoadFileData::getBeginFunc() const {
    return MRWDownload::getInstance()->getFunc(m_beginFuncId);
}

DownLoadFileFunc DownLoadFileData::getDownloadingFunc() const {
    return MRWDownload::getInstance()->getFunc(m_downloadingFuncId);
}

DownLoadFileFunc DownLoadFileData::getEndFunc() const {
    return MRWDownload::getInstance()->getFunc(m_endFuncId);
}
