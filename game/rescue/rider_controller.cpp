// The rescue controller's level start and its two cut-scenes.
#include "game/rescue/rider_controller.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/services/minimap.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/level/level_manager.h"
#include "game/progress/game_manager.h"
#include "game/vehicles/air_craft.h"
#include "game/vehicles/ship_controller.h"

namespace {

void setActive(const engine::Ref<engine::GameObject>& o, bool on) {
    if (o) o->setActive(on);
}

// Switches off only the renderer, so the object stays active. A null object, as a marker without
// that child may give, is skipped.
void hideMesh(engine::GameObject* o) {
    if (!o) return;
    if (auto* mesh = o->getComponent<engine::MeshRenderer>()) mesh->setEnabled(false);
}

}  // namespace

void RiderController::onStart() {
    reportMissingParts();
    const int level = GameManager::Instance().CurrentLevel;
    engine().log().print("level: {}", level);
    // Levels 1 and 11 switch on just the first civilian and leave the others as the scene has
    // them; every other level switches on the whole list.
    if (level == 1 || level == 11) {
        if (!victim.empty()) setActive(victim[0], true);
    } else {
        for (auto& v : victim) setActive(v, true);
    }
    if (oneByOne) {
        // All markers go dark first, so that what the scene left switched on cannot show beside
        // the one picked for this level.
        for (std::size_t i = 0; i < markerMinimaps.size(); ++i) showMarker(i, false);
        // Levels count from 1 and entries from 0: level 5 takes entry 4. Level 0 would wrap to a
        // huge index, which is why level >= 1 is tested before the list is read.
        const auto m = static_cast<std::size_t>(level - 1);
        if (level >= 1 && m < markerMinimaps.size() && markerMinimaps[m]) {
            engine::GameObject& marker = markerMinimaps[m]->gameObject();
            marker.setActive(true);
            // Only the minimap icon shows; the marker's meshes in the world stay hidden.
            hideMesh(marker.child(0));
            hideMesh(marker.child(1));
            markerMinimaps[m]->Show();
        } else {
            engine().log().print("RiderController on {}: level {} has no entry in markerMinimaps ({} entries)",
                                 gameObject().path(), level, markerMinimaps.size());
        }
        if (level == 2 || level == 12) {
            showMarker(0, false);
            showMarker(1, true);
        } else if (level == 3 || level == 4 || level == 13 || level == 14) {
            showMarker(0, false);
            showMarker(3, true);
        }
    }
    LevelManager* lm = LevelManager::Instance();
    const auto li = static_cast<std::size_t>(level - 1);
    // The tests run left to right, so Levels is indexed only once the manager exists and the level
    // is known to be in range.
    const bool rescueLevel = lm && level >= 1 && li < lm->Levels.size() && lm->Levels[li].isRescueLevel;
    // Must come after the marker choice above: on a level without a rescue it takes back whatever
    // was just shown. Without a level manager the level counts as no rescue level.
    if (!rescueLevel) {
        engine().log().print("hiding all items");
        for (std::size_t i = 0; i < markerMinimaps.size(); ++i) showMarker(i, false);
    }
}

// The controller expects its whole cut-scene set-up; one line says which parts are missing.
void RiderController::reportMissingParts() const {
    std::string missing;
    auto need = [&missing](bool present, const char* name) {
        if (!present) missing += (missing.empty() ? "" : ", ") + std::string(name);
    };
    need(static_cast<bool>(dropCamSpawn), "dropCamSpawn");
    need(static_cast<bool>(jetSki), "jetSki");
    need(static_cast<bool>(campSkiSpawn), "campSkiSpawn");
    need(static_cast<bool>(airjet), "airjet");
    need(static_cast<bool>(secondaryCam), "secondaryCam");
    need(static_cast<bool>(mainCam), "mainCam");
    need(static_cast<bool>(campMarker), "campMarker");
    need(static_cast<bool>(playerControls), "playerControls");
    need(static_cast<bool>(bannerText), "bannerText");
    // Both places of an entry are needed for the full shot; if either is empty the entry is named
    // by its index, such as pickUpData[2].
    for (std::size_t i = 0; i < pickUpData.size(); ++i) {
        if (!pickUpData[i].pickUpCamSpawn || !pickUpData[i].pickUpSkiPos)
            need(false, ("pickUpData[" + std::to_string(i) + "]").c_str());
    }
    // setVictimMarkers uses one index for both lists, so a shorter markerMinimaps leaves the last
    // civilians without an icon to switch.
    if (markerMinimaps.size() < victimMarkersToDisable.size())
        need(false, "markerMinimaps (fewer entries than victimMarkersToDisable)");
    if (!missing.empty())
        engine().log().print("RiderController on {}: missing {}; the cut-scenes skip them", gameObject().path(),
                             missing);
}

// Takes any index: one past the end or an empty entry does nothing, and callers rely on that
// instead of checking first. The object is made active before its icon is told to show.
void RiderController::showMarker(std::size_t index, bool shown) {
    if (index >= markerMinimaps.size() || !markerMinimaps[index]) return;
    markerMinimaps[index]->gameObject().setActive(shown);
    if (shown) markerMinimaps[index]->Show();
    else markerMinimaps[index]->Hide();
}

void RiderController::PickUpPlayer(std::uint8_t victimId) {
    if (carrying_) {
        // One civilian at a time: a second boarding would leave one of them uncounted.
        RefuseBoarding(victimId);
        return;
    }
    engine().log().print("pick");
    // The id and the flag are set before the routine starts, so carrying() is already true for
    // another civilian's trigger in the same step. Clearing refusedLogged_ lets a refusal on this
    // trip be logged again; 0 works as "nobody" because ids start at 1.
    currentPlayer = victimId;
    carrying_ = true;
    refusedLogged_ = 0;
    startRoutine(Delay(true), "Delay");
}

void RiderController::RefuseBoarding(std::uint8_t victimId) {
    // A waiting civilian's trigger calls this at every step of contact. The id last refused keeps
    // the log to one line: civilian 2 refused fifty times in a row logs once, while the banner is
    // set each time.
    if (refusedLogged_ != victimId)
        engine().log().print("civilian {} waits: civilian {} is on board", static_cast<int>(victimId),
                             static_cast<int>(currentPlayer));
    refusedLogged_ = victimId;
    if (bannerText) bannerText->text = kCampFirstBanner;
}

void RiderController::DropPlayer() {
    engine().log().print("drop");
    startRoutine(Delay(false), "Delay");
}

engine::Routine RiderController::Delay(bool pickUp) {
    engine().log().print("delay");
    // The controls go before either cut-scene begins; boarding() and dropOff() each give them back
    // near their end, so a new way out of those routines must do so too.
    ToggleControls(false);
    if (pickUp) co_await boarding();
    else co_await dropOff();
}

void RiderController::SetCamPos(const engine::GameObject& pos) {
    // Without a second camera the main one has to stay on, or nothing would draw the scene. For
    // the same reason the second camera is placed and switched on before the main one goes off.
    if (!secondaryCam) return;
    secondaryCam->transform.setPosition(pos.transform.position());
    secondaryCam->transform.setRotation(pos.transform.rotation());
    secondaryCam->setActive(true);
    setActive(mainCam, false);
}

void RiderController::ToggleControls(bool enable) {
    if (!playerControls) return;
    // The group is made invisible and also deaf to touches; with alpha alone, unseen buttons could
    // still be pressed. The object itself stays active.
    playerControls->alpha = enable ? 1.0f : 0.0f;
    playerControls->blocksRaycasts = enable;
    playerControls->interactable = enable;
}

void RiderController::setAirjetKinematic(bool on) {
    if (!airjet) return;
    // While the body is kinematic, AirCraft::onPhysicsStep returns at once, so the aircraft gets
    // no thrust during a shot. Each cut-scene must release it at the end or it could not fly on.
    if (auto* body = airjet->getComponent<engine::RigidBody>()) body->setKinematic(on);
}

// The jet ski takes the spot; the aircraft hovers above it, held out of the physics.
// Both stand still where the shot puts them, and the aircraft faces the way the spot does
// (level flight, the spot's heading), so the player sets off towards open water.
void RiderController::placeVehicles(const engine::GameObject& spot) {
    if (jetSki) {
        jetSki->transform.setPositionAndRotation(spot.transform.position(), spot.transform.rotation());
        if (auto* ski = jetSki->getComponent<ShipController>()) ski->Halt();
    }
    if (airjet) {
        // With the spot at height 0 the aircraft stands at 2, clear of the jet ski placed on the
        // same spot.
        airjet->transform.setPosition(spot.transform.position() + engine::Vec3{0, kAirjetLift, 0});
        airjet->transform.setEulerAngles({0, spot.transform.eulerAngles().y, 0});
        // Level, and staying level: a dive or climb the player had on before the shot
        // would tip the nose again at the next frame.
        if (auto* plane = airjet->getComponent<AirCraft>()) plane->levelOff();
        if (auto* body = airjet->getComponent<engine::RigidBody>()) {
            // Speed and spin from before the shot are cleared, so the aircraft does not set off
            // with them once it is released.
            body->setVelocity({0, 0, 0});
            body->setAngularVelocity({0, 0, 0});
        }
        setAirjetKinematic(true);
    }
}

// Markers come back only over the civilians still waiting: a beacon over a civilian
// already at the camp would send the player to empty water.
void RiderController::setVictimMarkers(bool shown) {
    for (std::size_t i = 0; i < victimMarkersToDisable.size(); ++i) {
        // A civilian counts as gone only when its entry exists and its object is inactive; a
        // missing or empty entry counts as waiting. With civilian 1 inactive and 2 active, showing
        // the markers lights entry 1 and leaves entry 0 dark.
        const bool waiting = i >= victim.size() || !victim[i] || victim[i]->activeSelf();
        showMarker(i, shown && waiting);
        setActive(victimMarkersToDisable[i], shown && waiting);
    }
}

engine::Routine RiderController::boarding() {
    // Id 1 uses entry 0. Id 0 wraps round to the largest index and is refused below. Without an
    // entry only the camera move and the placing are skipped; the rest still runs, so the player
    // gets the controls and the camp marker.
    const auto index = static_cast<std::size_t>(currentPlayer) - 1;
    if (currentPlayer == 0 || index >= pickUpData.size()) {
        engine().log().print("RiderController on {}: civilian {} has no pickUpData entry ({} entries)",
                             gameObject().path(), static_cast<int>(currentPlayer), pickUpData.size());
    } else {
        const PickUpData& d = pickUpData[index];
        if (d.pickUpCamSpawn) SetCamPos(*d.pickUpCamSpawn);
        if (d.pickUpSkiPos) placeVehicles(*d.pickUpSkiPos);
    }
    if (playerSlider) playerSlider->SetValue(0);
    // These 2.0 s outlast the 1.8 s the civilian's own board() takes, so the seated figures have
    // replaced the civilian before the main camera returns. Keep this the longer of the two.
    co_await engine::WaitSeconds{kBoardingSeconds};
    if (!oneByOne) setVictimMarkers(false);
    ToggleControls(true);
    setActive(mainCam, true);
    setActive(secondaryCam, false);
    if (campMarker) {
        // VictimSaved switches the camp marker off at each delivery. Making it active again also
        // runs VictimSaved::onEnable, which arms the trigger for this passenger.
        campMarker->setActive(true);
        if (auto* icon = campMarker->getComponent<engine::MinimapIcon>()) icon->Show();
    }
    if (bannerText) bannerText->text = kCarryBanner;
    setAirjetKinematic(false);
}

engine::Routine RiderController::dropOff() {
    co_await engine::WaitSeconds{kDropDelaySeconds};
    // Runs beside this routine, not inside it: its 4 s of ambiance must not hold up the thanks and
    // the return of the controls.
    startRoutine(ResumeGamePlay(), "ResumeGamePlay");
    engine().log().print("player: {}", static_cast<int>(currentPlayer));
    if (currentPlayer != 0) {
        const auto index = static_cast<std::size_t>(currentPlayer) - 1;
        if (index < savedVictim.size()) setActive(savedVictim[index], true);
        else
            engine().log().print("RiderController on {}: civilian {} has no savedVictim entry ({} entries)",
                                 gameObject().path(), static_cast<int>(currentPlayer), savedVictim.size());
    }
    // Every seated figure is switched off, not just the passenger's, so no id is needed and none
    // can be left behind.
    for (auto& r : onBoatRider) setActive(r, false);
    for (auto& r : onSkiRider) setActive(r, false);
    carrying_ = false;
    refusedLogged_ = 0;
    if (dropCamSpawn) SetCamPos(*dropCamSpawn);
    if (campSkiSpawn) placeVehicles(*campSkiSpawn);
    {
        GameManager& gm = GameManager::Instance();
        // The delivery is counted before the thanks, two seconds ahead of TaskComplete(), which
        // therefore finds the new total.
        gm.victimCounter(gm.victimCounter() + 1);
    }
    co_await engine::WaitSeconds{kThanksSeconds};
    if (thankYouSFX) thankYouSFX->play();
    if (!oneByOne) {
        engine().log().print("one by one else");
        setVictimMarkers(true);
    }
    setAirjetKinematic(false);
    setActive(mainCam, true);
    setActive(secondaryCam, false);
    ToggleControls(true);
    GameManager::Instance().TaskComplete();
    if (oneByOne) {
        engine().log().print("current player: {}", static_cast<int>(currentPlayer));
        // The id counts from 1 and the markers from 0, so the id just delivered is the index of
        // the next civilian: after civilian 1, entry 1 belongs to civilian 2. After the last one
        // the index is past the end and showMarker ignores it.
        showMarker(currentPlayer, true);
    }
}

engine::Routine RiderController::ResumeGamePlay() {
    if (gamePlaySFX) gamePlaySFX->pause();
    if (droppedAmbiance) droppedAmbiance->play();
    // Started 1.3 s after the drop, so the game's music returns at about 5.3 s, some 2 s after the
    // controls do.
    co_await engine::WaitSeconds{kAmbianceSeconds};
    if (gamePlaySFX) gamePlaySFX->play();
    if (droppedAmbiance) droppedAmbiance->stop();
}
