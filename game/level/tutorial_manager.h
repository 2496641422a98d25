// The tutorial controller of level 1, on its own object of the level scene. So far it
// is what the level controller looks for: its single instance and its object's state.
#pragma once

#include "engine/core/singleton.h"

class TutorialManager : public engine::SingletonPattern<TutorialManager> {};
