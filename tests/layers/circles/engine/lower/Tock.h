#pragma once
#include "engine/lower/Tick.h"
