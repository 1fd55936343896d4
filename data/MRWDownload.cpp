#include "data/MRWDownload.h"

MRWDownload* MRWDownload::getInstance() {
    static MRWDownload instance;
    return &instance;
}

void MRWDownload::pauseAll() {}

void MRWDownload::deleteAll() {}

void MRWDownload::setDownloadMaxCount(int count) {
    maxCount_.store(count);
}

int MRWDownload::getDownloadMaxCount() const {
    return maxCount_.load();
}
