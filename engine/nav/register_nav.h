// Registers NavAgent with the scene type table; safe to call more than once.
#pragma once

namespace engine {

void registerNavTypes();

}  // namespace engine
