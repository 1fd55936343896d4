#include "app/ControlScene.h"

namespace {
int g_endCount = 0;
}

void ControlScene::end() {
    ++g_endCount;
}

int ControlScene::getEndCount() {
    return g_endCount;
}
