#pragma once
#include "engine/lower/Clock.h"
