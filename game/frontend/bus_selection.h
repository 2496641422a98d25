// The vehicle select: left and right arrows browse the three vehicles, each with its
// specifications panel; confirming one records its skin and loads the level scene in the
// background behind a bar. The class-wide vehicle number outlives the scene: the level
// controller reads it when it places the player.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class Image;
class Text;
struct SceneLoadProgress;
}  // namespace engine

class BusSelection : public engine::Component {
public:
    static constexpr int kLevelScene = 4;  // build index of the level scene

    static inline int vehcileNumber = 1;  // 1-based, kept across scene changes

    int activeObjectIdx = 0;  // the arrows' position, 0-based
    std::vector<engine::Ref<engine::GameObject>> buses;
    std::vector<engine::Ref<engine::GameObject>> specs;  // one per vehicle
    engine::Ref<engine::GameObject> PlayBtn;
    engine::Ref<engine::Text> totalEarning;
    engine::Ref<engine::GameObject> loading;
    engine::Ref<engine::Image> FillBar;
    std::shared_ptr<const engine::SceneLoadProgress> async;

    void LeftFun();
    void RightFun();
    void setVehiclenumber(int i);
    void SelectVehicle();
    void BackButton();
    void SetLock();
    void SetSpecsAndGUn();

protected:
    void onStart() override;
    void onUpdate() override;

private:
    [[nodiscard]] int vehicleCount() const { return static_cast<int>(buses.size()); }
    void show();
    void showBus();
    engine::Routine LevelStart();
};
