/*
 * Builds and tears down one pending host task. The callbacks themselves live in CrossPlatform's
 * registry and the task holds just their ids, so the getters look them up there and the destructor
 * unregisters them. A task must therefore not be destroyed while the callback lock is held.
 */
#include "app/CrossPlatformData.h"

#include "app/CrossPlatform.h"
#include "app/MRWTime.h"

CrossPlatformData* CrossPlatformData::create() {
    auto* data = new CrossPlatformData();
    data->taskId = MRWTime::getInstance()->getIntNumber();
    return data;
}

void CrossPlatformData::del(CrossPlatformData* data) {
    delete data;
}

CrossPlatformData::~CrossPlatformData() {
    CrossPlatform* bridge = CrossPlatform::getInstance();
    // An id still at -999 was never registered, so there is nothing to remove.
    if (call1Key > 0)
        bridge->delFunc(call1Key);
    if (call2Key > 0)
        bridge->delFunc(call2Key);
}

void CrossPlatformData::setCall1Key(const HostReplyCallback& fn) {
    call1Key = MRWTime::getInstance()->getIntNumber();
    CrossPlatform::getInstance()->addFunc(call1Key, fn);
}

void CrossPlatformData::setCall2Key(const HostReplyCallback& fn) {
    call2Key = MRWTime::getInstance()->getIntNumber();
    CrossPlatform::getInstance()->addFunc(call2Key, fn);
}

HostReplyCallback CrossPlatformData::getCall1Key() const {
    return call1Key > 0 ? CrossPlatform::getInstance()->getFunc(call1Key) : HostReplyCallback();
}

HostReplyCallback CrossPlatformData::getCall2Key() const {
    return call2Key > 0 ? CrossPlatform::getInstance()->getFunc(call2Key) : HostReplyCallback();
}
