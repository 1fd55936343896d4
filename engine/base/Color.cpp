/*
 * Gives the named colours and blend pairs their single out-of-class definitions, since a class
 * cannot hold a complete constant of its own type while it is still being declared.
 */
#include "engine/base/Color.h"

namespace engine {

const Color3B Color3B::WHITE{255, 255, 255};
const Color3B Color3B::BLACK{0, 0, 0};
const Color3B Color3B::RED{255, 0, 0};
const Color3B Color3B::GREEN{0, 255, 0};
const Color3B Color3B::BLUE{0, 0, 255};
const Color3B Color3B::YELLOW{255, 255, 0};
const Color3B Color3B::GRAY{166, 166, 166};
const Color4B Color4B::WHITE{255, 255, 255, 255};
const Color4B Color4B::BLACK{0, 0, 0, 255};
const Color4B Color4B::TRANSPARENT{0, 0, 0, 0};

}  // namespace engine

#include "engine/base/BlendFunc.h"

namespace engine {

// GL enum values: ZERO 0, ONE 1, SRC_ALPHA 0x0302, ONE_MINUS_SRC_ALPHA 0x0303.
const BlendFunc BlendFunc::DISABLE{1, 0};
// Expects colour already multiplied by alpha: white at half alpha is stored as 0.5 and gives 0.5 +
// 0.5 * dst. A SRC_ALPHA source factor would apply alpha twice and darken it to 0.25.
const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{1, 0x0303};
const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{0x0302, 0x0303};
// The destination keeps its full weight, so overlapping draws only brighten.
const BlendFunc BlendFunc::ADDITIVE{0x0302, 1};

}  // namespace engine
