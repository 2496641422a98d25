// Combining the canvas groups of a branch.
#include "engine/ui/canvas_group.h"

#include "engine/core/game_object.h"
#include "engine/ui/ui_chain.h"

namespace engine {

GroupState combine(GroupState s, const CanvasGroup* g) {
    // A missing or disabled group leaves the state as it came.
    if (!g || !g->enabled()) return s;
    // Clamped at use: an alpha of 2 counts as 1, and nested 0.5 and 0.5 leave 0.25.
    s.alpha *= clamp01(g->alpha);
    s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
    s.interactable = s.interactable && g->interactable;
    return s;
}

GroupState groupState(const GameObject& object) { return uiChainOf(object).groups(); }

}  // namespace engine
