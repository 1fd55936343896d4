#include "app/MRWSound.h"

MRWSound* MRWSound::getInstance() {
    static MRWSound instance;
    return &instance;
}

void MRWSound::init() {
    initialised_ = true;
}

void MRWSound::playBackGroundMusic() {
    musicStarted_ = true;
}
