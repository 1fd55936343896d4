/*
 * Makes and frees offers on the heap, one del per create.
 */
#include "data/VipTypeData.h"

VipTypeData* VipTypeData::create() {
    return new VipTypeData();
}

void VipTypeData::del(VipTypeData* card) {
    delete card;
}
