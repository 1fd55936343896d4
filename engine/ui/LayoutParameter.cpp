/*
 * Creates the base, linear and relative layout parameters through one shared helper; the linear
 * and relative kinds get their type in init, not in the constructor.
 */
#include "engine/ui/LayoutParameter.h"

namespace engine {
namespace ui {

LayoutParameter* LayoutParameter::create() {
    return createAutoreleased<LayoutParameter>();
}

LinearLayoutParameter* LinearLayoutParameter::create() {
    return createAutoreleased<LinearLayoutParameter>();
}

RelativeLayoutParameter* RelativeLayoutParameter::create() {
    return createAutoreleased<RelativeLayoutParameter>();
}

}  // namespace ui
}  // namespace engine
