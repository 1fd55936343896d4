// Two files of one folder that include each other.
#pragma once
#include "engine/lower/Tock.h"
