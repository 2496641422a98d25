// Rectangle layout and the "rect" object key of scene files.
#include "engine/ui/rect_transform.h"

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/scene/field_codec.h"
#include "engine/scene/scene_loader.h"

namespace engine {

namespace {

// The pivot also picks the point between the two anchors: with anchors 0 and 1, pivot 0.5 and a
// parent 400 wide from x 0, the point lies at x 200.
Vec2 anchorPoint(const RectTransform& r, const Rect& parent) {
    Vec2 a{lerpf(r.anchorMin.x, r.anchorMax.x, r.pivot.x), lerpf(r.anchorMin.y, r.anchorMax.y, r.pivot.y)};
    return {parent.x + a.x * parent.w, parent.y + a.y * parent.h};
}

}  // namespace

Rect RectTransform::layout(const Rect& parent) const {
    // With anchors 0 to 1, size -20, pivot 0.5 and pos 0 in that 400 wide parent, the width is 380
    // and x is 200 - 190 = 10, a margin of 10 on each side.
    Vec2 s{(anchorMax.x - anchorMin.x) * parent.w + size.x, (anchorMax.y - anchorMin.y) * parent.h + size.y};
    Vec2 p = anchorPoint(*this, parent) + pos;
    return {p.x - pivot.x * s.x, p.y - pivot.y * s.y, s.x, s.y};
}

// Undoes the step in layout that adds `pos` to the anchor point; `size` plays no part, as the
// pivot's place does not depend on it.
Vec2 RectTransform::posForPoint(const Rect& parent, Vec2 point) const { return point - anchorPoint(*this, parent); }

void registerRectKey() {
    registerObjectKey("rect", [](GameObject& g, const nlohmann::json& v, FieldReadContext& ctx) {
        if (!v.is_object()) ctx.fail("expected an object {anchorMin, anchorMax, pivot, pos, size}, got " + jsonKindName(v));
        RectTransform* r = g.getComponent<RectTransform>();
        // A component already on the object is reused, so keys left out keep its present values.
        if (!r) r = &g.addComponent<RectTransform>();
        for (auto it = v.begin(); it != v.end(); ++it) {
            PointerScope at(ctx, it.key());
            const std::string& k = it.key();
            Vec2* target = k == "anchorMin" ? &r->anchorMin
                           : k == "anchorMax" ? &r->anchorMax
                           : k == "pivot"     ? &r->pivot
                           : k == "pos"       ? &r->pos
                           : k == "size"      ? &r->size
                                              : nullptr;
            // The read below needs a target that is not null, so this relies on `fail` not
            // returning.
            if (!target) ctx.fail("unknown rect key \"" + k + "\" (anchorMin, anchorMax, pivot, pos, size)");
            FieldCodec<Vec2>::read(*target, it.value(), ctx);
            bool unit = k == "anchorMin" || k == "anchorMax" || k == "pivot";
            // Only the fractions are bounded; `pos` and `size` may be negative, as a stretched
            // inset needs.
            if (unit && (target->x < 0 || target->x > 1 || target->y < 0 || target->y > 1))
                ctx.fail(k + " is a fraction of the parent: each value from 0 to 1");
        }
        // Checked after the loop because the keys come in any order and either may be absent:
        // anchorMin 0.8 alone on a new component fails against the default anchorMax of 0.5.
        if (r->anchorMin.x > r->anchorMax.x || r->anchorMin.y > r->anchorMax.y) {
            PointerScope at(ctx, "anchorMax");
            ctx.fail("anchorMax must not be left of or below anchorMin");
        }
    });
}

}  // namespace engine
