// Browsing and confirming a vehicle, and the background load of the level scene.
#include "game/frontend/bus_selection.h"

#include <string>

#include "engine/scene/scene_manager.h"
#include "engine/services/analytics.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/frontend/screen_helpers.h"
#include "game/progress/game_manager.h"

// Keeps the vehicle on display, its panel and its model in step, then hands the choice on and
// loads the level. The arrows move the 0-based activeObjectIdx and derive the 1-based
// vehcileNumber from it; show() redraws from that number. SelectVehicle stores the choice and
// starts LevelStart, whose progress handle onUpdate polls to move the bar.
void BusSelection::onStart() {
    engine::Analytics::of(engine()).designEvent("Vehicle Selection Screen");
    if (buses.empty()) frontend::reportBadData(*this, "buses is empty: there is no vehicle to choose");
    if (specs.size() != buses.size())
        frontend::reportBadData(*this, "specs needs one panel per vehicle (" + std::to_string(buses.size()) +
                                           " vehicles, " + std::to_string(specs.size()) + " panels)");
    // The number is static and may still hold the choice of an earlier visit; 1 matches the
    // arrows' default index of 0.
    vehcileNumber = 1;
    SetLock();
    if (FillBar) FillBar->setFillAmount(0);
}

void BusSelection::onUpdate() {
    if (totalEarning) totalEarning->text = std::to_string(frontend::quietCoins(engine()));
    // The handle is null until LevelStart has run, so the bar stays at the 0 set in onStart before
    // that.
    if (async) frontend::showLoadProgress(FillBar.get(), *async);
}

void BusSelection::SetLock() {
    engine().log().print("vehicle num: {}", vehcileNumber);
    if (PlayBtn) PlayBtn->setActive(true);
    if (totalEarning) totalEarning->text = std::to_string(GameManager::Instance().GetCoins());
}

void BusSelection::SetSpecsAndGUn() {
    for (auto& panel : specs)
        if (panel) panel->setActive(false);
    // The 1-based number becomes a list index, so vehicle 1 uses specs[0]. A missing or null panel
    // leaves all panels hidden.
    auto k = static_cast<std::size_t>(vehcileNumber - 1);
    if (vehcileNumber >= 1 && k < specs.size() && specs[k]) specs[k]->setActive(true);
}

// The model on the stand follows the panel: only the vehicle on display is shown.
void BusSelection::showBus() {
    for (std::size_t k = 0; k < buses.size(); ++k)
        if (buses[k]) buses[k]->setActive(static_cast<int>(k) == vehcileNumber - 1);
}

void BusSelection::show() {
    SetLock();
    SetSpecsAndGUn();
    showBus();
}

void BusSelection::LeftFun() {
    if (vehicleCount() == 0) return;
    // Wraps round: with 3 vehicles, left from index 0 goes to 2, which is vehicle 3. The count
    // check above keeps an empty list from giving index -1.
    activeObjectIdx = activeObjectIdx == 0 ? vehicleCount() - 1 : activeObjectIdx - 1;
    vehcileNumber = activeObjectIdx + 1;
    show();
}

void BusSelection::RightFun() {
    if (vehicleCount() == 0) return;
    // With 3 vehicles, right from index 2 returns to 0, which is vehicle 1.
    activeObjectIdx = activeObjectIdx + 1 >= vehicleCount() ? 0 : activeObjectIdx + 1;
    vehcileNumber = activeObjectIdx + 1;
    show();
}

// The arrows keep their own position: the next arrow steps from there, not from `i`.
void BusSelection::setVehiclenumber(int i) {
    if (i < 1 || i > vehicleCount()) {
        frontend::reportBadData(*this, "setVehiclenumber(" + std::to_string(i) + "): there are vehicles 1 to " +
                                           std::to_string(vehicleCount()));
        return;
    }
    // With the arrows at index 0, choosing 3 here shows vehicle 3, and a following RightFun shows
    // vehicle 2.
    vehcileNumber = i;
    show();
}

void BusSelection::SelectVehicle() {
    if (loading) loading->setActive(true);
    // GameManager takes the 0-based index, so vehicle 3 is recorded as 2, while vehcileNumber
    // itself stays 1-based.
    GameManager::Instance().vehicleSelected = vehcileNumber - 1;
    engine().log().print("robot selected: {}", vehcileNumber - 1);
    startRoutine(LevelStart(), "LevelStart");
}

engine::Routine BusSelection::LevelStart() {
    if (loading) loading->setActive(true);
    async = engine::SceneManager::of(engine()).loadAsync(kLevelScene);
    // Frame by frame rather than a WaitUntil: the condition would own the load's handle.
    while (!async->done && !async->failed) co_await engine::WaitFrame{};
}

void BusSelection::BackButton() { frontend::loadPreviousScene(engine()); }
