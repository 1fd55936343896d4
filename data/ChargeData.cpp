/*
 * Makes and deletes recharge offers with plain new and delete.
 */
#include "data/ChargeData.h"

ChargeData* ChargeData::create() {
    return new ChargeData();
}

void ChargeData::del(ChargeData* offer) {
    delete offer;
}
