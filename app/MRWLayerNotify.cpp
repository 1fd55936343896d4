/*
 * Forwards two kinds of layer notification to Events, moving the by-value strings onward so their
 * text is not copied again.
 */
#include <utility>

#include "app/Events.h"
#include "app/MRWLayer.h"

void MRWLayer::sendNotify(std::string name, std::string label, int value) {
    Events::sendNotify(std::move(name), std::move(label), value);
}

void MRWLayer::sendNotify4MRWStruct(std::string name, long long number, std::string text,
                                    std::string tag) {
    Events::sendNotify4MRWStruct(std::move(name), number, std::move(text), std::move(tag));
}
