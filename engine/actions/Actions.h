#pragma once

// Every action kind of the engine, for code that builds actions.
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Animation.h"
#include "engine/scene/Action.h"
#include "engine/scene/ActionManager.h"
