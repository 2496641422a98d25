// Combining the canvas groups of a branch.
#include "engine/ui/canvas_group.h"

#include "engine/core/game_object.h"

namespace engine {

GroupState combine(GroupState s, const CanvasGroup* g) {
    if (!g || !g->enabled()) return s;
    s.alpha *= clamp01(g->alpha);
    s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
    s.interactable = s.interactable && g->interactable;
    return s;
}

GroupState groupState(const GameObject& object) {
    GroupState s;
    for (const GameObject* o = &object; o; o = o->parent())
        o->forEachComponent<CanvasGroup>([&](const CanvasGroup* g) { s = combine(s, g); });
    return s;
}

}  // namespace engine
