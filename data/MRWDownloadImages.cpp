#include "data/MRWDownloadImages.h"

#include <atomic>

namespace {
std::atomic<long long> g_passes{0};
}

void MRWDownloadImages::startTask() {
    g_passes.fetch_add(1);
}

long long MRWDownloadImages::getStartTaskCount() {
    return g_passes.load();
}
