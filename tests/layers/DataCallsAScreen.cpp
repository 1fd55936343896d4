// A stand-in for a local-data source that calls a purchase function the screens define. It is
// built as a library of its own, never linked into anything: the link check, given it in the
// data layer's place, must name the call.
#include "data/MRWBuyBook.h"

void layersFixtureCallsAScreen() {
    MRWBuyBook::GetInstance()->feeCharging();
}
