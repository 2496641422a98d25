// The HUD minimap: a view that follows a target object and shows the icons of world
// objects around it (enemies, civilians, the rescue camp). Icons can be hidden, shown
// again, or removed at once or after the default delay of 2 seconds of game time.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {

class MinimapIcon : public Component {
public:
    static constexpr double kDefaultRemoveDelay = 2;

    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    bool shown = true;
    float size = 16;  // map units across

    void Show() { shown = true; }
    void Hide() { shown = false; }
    // Removes the icon (not its object) after the default delay.
    void Remove() { remove(kDefaultRemoveDelay); }
    void RemoveNow() { remove(0); }
    void remove(double delay);
    [[nodiscard]] bool removing() const { return removing_; }

    void onEnable() override;
    void onDisable() override;

private:
    bool removing_ = false;
};

// An icon as a view shows it: `position` in map units from the view's centre (+y is
// world +z, or the target's forward when the map turns with it).
struct MinimapItem {
    const MinimapIcon* icon = nullptr;
    Vec2 position;
};

class MinimapView : public Component {
public:
    Ref<GameObject> target;
    float size = 200;   // map units across the view (the widget's canvas units)
    float range = 120;  // world units from the centre to the view's edge
    bool rotateWithTarget = false;

    // The map point of a world position (the world origin is the centre without a target).
    [[nodiscard]] Vec2 mapPoint(Vec3 world) const;
    // The shown, active icons inside the view, in scene order.
    [[nodiscard]] std::vector<MinimapItem> items() const;

private:
    // The scene's live icons in scene order, walked again only after an icon was switched
    // on or off (or destroyed) anywhere in the engine.
    mutable std::vector<Ref<MinimapIcon>> icons_;
    mutable std::uint64_t iconsVersion_ = 0;
};

}  // namespace engine
