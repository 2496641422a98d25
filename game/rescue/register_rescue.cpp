// The rescue folder's types, records and handlers for scene files.
#include "game/rescue/register_rescue.h"

#include "engine/audio/audio_source.h"
#include "engine/scene/registry.h"
#include "engine/services/minimap.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/rescue/rider_controller.h"
#include "game/rescue/victim_triggers.h"
#include "game/vehicles/ship_controller.h"

// Binds the text names of the rescue classes, their fields and three methods to the C++ members
// behind them. The strings are what scene data is matched against, so renaming a member is
// harmless while its string stays the same. Private state such as carrying_ and rider_ is not
// listed, so it starts from its defaults in the class.
void registerRescueTypes() {
    // PickUpData is a plain struct, not a component, so it goes in as a record; the controller's
    // pickUpData list is made of it.
    engine::registerRecord<PickUpData>("PickUpData")
        .field("pickUpCamSpawn", &PickUpData::pickUpCamSpawn)
        .field("pickUpSkiPos", &PickUpData::pickUpSkiPos);

    using R = RiderController;
    engine::registerType<R>("RiderController")
        .field("pickUpData", &R::pickUpData)
        .field("dropCamSpawn", &R::dropCamSpawn)
        .field("jetSki", &R::jetSki)
        .field("campSkiSpawn", &R::campSkiSpawn)
        .field("airjet", &R::airjet)
        .field("secondaryCam", &R::secondaryCam)
        .field("mainCam", &R::mainCam)
        .field("campMarker", &R::campMarker)
        .field("onSkiRider", &R::onSkiRider)
        .field("onBoatRider", &R::onBoatRider)
        .field("victimMarkersToDisable", &R::victimMarkersToDisable)
        .field("savedVictim", &R::savedVictim)
        .field("markerMinimaps", &R::markerMinimaps)
        .field("currentPlayer", &R::currentPlayer)
        .field("playerControls", &R::playerControls)
        .field("victim", &R::victim)
        .field("oneByOne", &R::oneByOne)
        .field("bannerText", &R::bannerText)
        .field("playerSlider", &R::playerSlider)
        .field("thankYouSFX", &R::thankYouSFX)
        .field("droppedAmbiance", &R::droppedAmbiance)
        .field("gamePlaySFX", &R::gamePlaySFX)
        .method("PickUpPlayer", &R::PickUpPlayer)
        .method("DropPlayer", &R::DropPlayer)
        .method("ToggleControls", &R::ToggleControls);

    using V = VictimTriggerBehavior;
    // sController may stay empty in a scene, since onEnable looks it up then; selfId must count
    // from 1 to match the controller's lists.
    engine::registerType<V>("VictimTriggerBehavior")
        .field("once", &V::once)
        .field("selfId", &V::selfId)
        .field("sController", &V::sController)
        .field("inSkiRider", &V::inSkiRider)
        .field("inBoatRider", &V::inBoatRider)
        .field("walker", &V::walker)
        .field("markerSound", &V::markerSound)
        .field("gameplaySFX", &V::gameplaySFX);

    // Values given here for once and sController do not last: onEnable sets the first to true and
    // onStart looks the second up again.
    engine::registerType<VictimSaved>("VictimSaved")
        .field("once", &VictimSaved::once)
        .field("sController", &VictimSaved::sController)
        .field("markerSound", &VictimSaved::markerSound);

    engine::registerType<HideCampMarker>("HideCampMarker");
    engine::registerType<StopWalker>("StopWalker");
}
