// A lower folder that reaches back up: engine/lower -> engine/upper -> engine/lower.
#pragma once
#include "engine/upper/Frame.h"
