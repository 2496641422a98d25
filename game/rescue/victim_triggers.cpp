// The civilians' and the camp's triggers, and the two small helpers of the rescue loop.
#include "game/rescue/victim_triggers.h"

#include <string_view>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/services/minimap.h"
#include "game/core/tags.h"
#include "game/progress/game_manager.h"
#include "game/rescue/rider_controller.h"
#include "game/vehicles/air_craft.h"
#include "game/vehicles/ship_controller.h"

namespace rescue {

// Only the forms that carry a civilian are accepted: the aircraft while it flies, or the
// jet ski itself at rest. The robot is tagged "Player" too, but it carries nobody, whatever
// speed the jet ski was left at. Without a jet ski controller only the aircraft is
// accepted: a craft whose speed cannot be read is never taken to be at rest.
bool playerAccepted(const engine::Collision& other, bool armed, const ShipController* ski) {
    // The null test must stay first, since the tag is read through the same pointer. A disarmed
    // trigger refuses everybody.
    if (!other.other || !other.other->compareTag(tags::Player) || !armed) return false;
    // AirCraft sets this flag in onEnable and clears it in onDisable, so it tells which of the two
    // forms to expect.
    if (GameManager::Instance().jetskiflying) return other.other->getComponent<AirCraft>() != nullptr;
    // Compares the very object, not just the tag. At a limit of 0.01, a jet ski at speed 0.005 is
    // accepted and one at 0.02 is not yet.
    return ski && &ski->gameObject() == other.other && ski->speed() <= kRestSpeed;
}

// Gives null both when nothing is tagged as the player and when the object found has no jet ski
// controller, as may happen in another form.
ShipController* playerJetSki(engine::Engine& e) {
    engine::GameObject* player = e.findWithTag(tags::Player);
    return player ? player->getComponent<ShipController>() : nullptr;
}

RiderController* riderController(engine::Engine& e, const engine::GameObject& caller,
                                 engine::Ref<RiderController>& kept) {
    // The kept controller is used only while its object is active, not destroyed and still tagged;
    // otherwise the scene is searched again.
    if (RiderController* rc = kept.get()) {
        const engine::GameObject& o = rc->gameObject();
        if (o.activeInHierarchy() && !o.destroyed() && o.compareTag(tags::LevelController)) return rc;
    }
    engine::GameObject* o = e.findWithTag(tags::LevelController);
    RiderController* rc = o ? o->getComponent<RiderController>() : nullptr;
    // A failed search is stored as well, which empties the reference, so the next call searches
    // afresh.
    kept = rc;
    if (!rc)
        e.log().print("{}: no active object tagged \"{}\" with a RiderController; the rescue does not start",
                      caller.path(), tags::LevelController);
    return rc;
}

}  // namespace rescue

namespace {

void setActive(const engine::Ref<engine::GameObject>& o, bool on) {
    if (o) o->setActive(on);
}

void warnNoJetSki(engine::Component& c) {
    c.engine().log().print("{} on {}: no jet ski controller on the active object tagged \"{}\"; only the aircraft "
                           "is accepted",
                           c.typeName(), c.gameObject().path(), tags::Player);
}

}  // namespace

void VictimTriggerBehavior::onEnable() {
    // A controller set in the scene, or found at an earlier enable, is kept; the search runs only
    // for an empty reference.
    if (sController) return;
    sController = rescue::playerJetSki(engine());
    if (!sController) warnNoJetSki(*this);
}

// Works on staying, not entering: a jet ski that comes in too fast is turned down step after step
// and accepted once it has come to rest.
void VictimTriggerBehavior::onTriggerStay(const engine::Collision& other) {
    const float speed = sController ? sController->speed() : 0.0f;
    engine().log().debug("collison: {} once: {} speed: {}", other.other ? std::string_view(other.other->name) : std::string_view{}, once,
                         speed);
    if (!rescue::playerAccepted(other, once, sController.get())) return;
    RiderController* rc = rescue::riderController(engine(), gameObject(), rider_);
    if (rc && rc->carrying()) {
        // Another civilian rides: this one keeps waiting, armed, with its markers.
        rc->RefuseBoarding(selfId);
        return;
    }
    if (gameplaySFX) gameplaySFX->pause();
    if (markerSound) markerSound->play();
    // Disarmed before the routine starts, so the next step of the same contact cannot start a
    // second boarding.
    once = false;
    if (rc) rc->PickUpPlayer(selfId);
    if (walker)
        if (auto* anim = walker->getComponent<engine::Animator>()) anim->setBool("Walk", true);
    startRoutine(board(), "board");
}

engine::Routine VictimTriggerBehavior::board() {
    if (auto* c = gameObject().child(0)) c->setActive(false);
    if (auto* c = gameObject().child(1)) c->setActive(false);
    co_await engine::WaitSeconds{kMusicPauseSeconds};
    if (gameplaySFX) gameplaySFX->play();
    // Counted from the end of the first wait: 0.5 + 1.3 = 1.8 s after the reach, just inside the
    // controller's 2.0 s shot.
    co_await engine::WaitSeconds{kSeatSeconds};
    engine().log().print("self id: {}", static_cast<int>(selfId));
    const auto index = static_cast<std::size_t>(selfId) - 1;
    // Both lists need an entry for this id, or neither figure is shown. Id 3 needs at least three
    // entries in each.
    if (selfId == 0 || index >= inBoatRider.size() || index >= inSkiRider.size()) {
        engine().log().print("VictimTriggerBehavior on {}: selfId {} is outside the seated figures ({} and {})",
                             gameObject().path(), static_cast<int>(selfId), inBoatRider.size(), inSkiRider.size());
    } else {
        // The figures on both craft are switched on together, so the passenger is seen whichever
        // one the player uses on the way to the camp.
        setActive(inBoatRider[index], true);
        setActive(inSkiRider[index], true);
    }
    if (auto* icon = getComponent<engine::MinimapIcon>()) icon->RemoveNow();
    // Comes last because the routine runs on this very object. An inactive object is also how
    // setVictimMarkers tells that a civilian in its list no longer waits.
    gameObject().setActive(false);
}

// The camp marker goes inactive after each delivery and active at each boarding, so this arms it
// once per trip.
void VictimSaved::onEnable() { once = true; }

void VictimSaved::onStart() {
    sController = rescue::playerJetSki(engine());
    if (!sController) warnNoJetSki(*this);
}

void VictimSaved::onTriggerStay(const engine::Collision& other) {
    if (!rescue::playerAccepted(other, once, sController.get())) return;
    engine().log().print("col: {}", other.other->name);
    if (markerSound) markerSound->play();
    once = false;
    // The cut-scene runs as a routine of the controller, not of this object, which goes inactive
    // just below.
    if (RiderController* rc = rescue::riderController(engine(), gameObject(), rider_)) rc->DropPlayer();
    if (auto* icon = getComponent<engine::MinimapIcon>()) icon->Hide();
    gameObject().setActive(false);
}

void HideCampMarker::onStart() { startRoutine(hide(), "hide"); }

engine::Routine HideCampMarker::hide() {
    // The marker starts the level active and is put away after this wait, with its icon hidden
    // before the object goes.
    co_await engine::WaitSeconds{kHideSeconds};
    if (auto* icon = getComponent<engine::MinimapIcon>()) icon->Hide();
    gameObject().setActive(false);
}

void StopWalker::onTriggerEnter(const engine::Collision& other) {
    // The figure is only made inactive, not destroyed, so references to it stay usable; objects
    // without the walker tag pass through.
    if (other.other && other.other->compareTag(tags::Walker)) other.other->setActive(false);
}
