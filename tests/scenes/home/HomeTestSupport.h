#pragma once

#include <string>

#include "app/App.h"
#include "app/MRWStruct.h"
#include "app/MySceneName.h"
#include "data/VipNotify.h"
#include "scenes/start/Load.h"
#include "support/SceneDriver.h"

namespace hometest {

/// As the host does: the start scene goes home, pushing itself, so the notices are considered.
inline bool goHome(testsupport::SceneDriver& ui) {
    ui.postEvent(Load::kGoHomeEvent);
    if (!ui.drain())
        return false;
    return ui.scene() == IndexScene;
}

inline MRWStructMap& cache() {
    return App::GetInstance()->myData;
}

inline void setCache(const char* key, long long number, const std::string& text = "") {
    MRWStruct::initMapMRWStruct(&cache(), key, number, text, nullptr);
}

/// The home scene's tests: the daily VIP promotion would cover the scene and its notices, so it
/// is marked closed; the test that wants it deletes the mark.
class HomeSceneTest : public testsupport::SceneTest {
protected:
    void SetUp() override {
        testsupport::SceneTest::SetUp();
        VipNotify::getInstance()->markPromotionClosed();
    }
};

}  // namespace hometest
