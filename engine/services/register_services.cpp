// The services' component types under their scene-file names, and their systems.
#include "engine/assets/asset_codecs.h"
#include "engine/scene/registry.h"
#include "engine/services/ad_settings.h"
#include "engine/services/analytics.h"
#include "engine/services/browser.h"
#include "engine/services/minimap.h"
#include "engine/services/services.h"
#include "engine/services/tweener.h"
#include "engine/services/motorbike.h"

namespace engine {

// Binds scene-file names to members of four component types, and separately gives an engine its
// service systems. registerServiceTypes() takes no engine: a static flag, raised before the first
// registration, makes later calls in the process return at once. addServices() works on the one
// engine it is given. The strings are independent of the C++ names, so a member can be renamed in
// code while its string stays as existing scenes spell it.
void registerServiceTypes() {
    static bool done = false;
    if (done) return;
    done = true;

    registerType<AdSettings>("AdSettings")
        .field("storeAddress", &AdSettings::storeAddress)
        .field("developerPageAddress", &AdSettings::developerPageAddress)
        .field("privacyPolicyAddress", &AdSettings::privacyPolicyAddress)
        .field("termsAddress", &AdSettings::termsAddress)
        .field("supportEmail", &AdSettings::supportEmail)
        .field("productName", &AdSettings::productName)
        .field("readySeconds", &AdSettings::readySeconds)
        .field("loadSeconds", &AdSettings::loadSeconds)
        .field("videoSeconds", &AdSettings::videoSeconds)
        .field("onReady", &AdSettings::onReady)
        .field("onRewarded", &AdSettings::onRewarded)
        .method("Initialize", &AdSettings::Initialize)
        .method("Preload", &AdSettings::Preload)
        .method("ShowRewarded", &AdSettings::ShowRewarded)
        .method("OpenStorePage", &AdSettings::OpenStorePage)
        .method("OpenDeveloperPage", &AdSettings::OpenDeveloperPage)
        .method("OpenPrivacyPolicy", &AdSettings::OpenPrivacyPolicy)
        .method("OpenTerms", &AdSettings::OpenTerms);
    registerType<MinimapView>("MinimapView")
        .field("target", &MinimapView::target)
        .field("size", &MinimapView::size)
        .field("range", &MinimapView::range)
        .field("rotateWithTarget", &MinimapView::rotateWithTarget);
    // remove(double) has no name here, so through these bindings an icon goes after the default 2
    // seconds or at once, not after a chosen delay.
    registerType<MinimapIcon>("MinimapIcon")
        .field("sprite", &MinimapIcon::sprite)
        .field("color", &MinimapIcon::color)
        .field("shown", &MinimapIcon::shown)
        .field("size", &MinimapIcon::size)
        .method("Show", &MinimapIcon::Show)
        .method("Hide", &MinimapIcon::Hide)
        .method("Remove", &MinimapIcon::Remove)
        .method("RemoveNow", &MinimapIcon::RemoveNow);
    // The rpm fields depend on one another: std::clamp needs idleRpm no higher than maxRpm, and
    // shiftDownRpm must lie below the rpm that a shift up leaves. With the defaults, 8500 rpm at
    // ratio 24 becomes 8500 * 17 / 24, about 6021, at ratio 17; that is above 4000, so the gearbox
    // doesn't shift straight back. onCrash and onDeath aren't bound and have to be set from code.
    registerType<Motorbike>("Motorbike")
        .field("frontWheel", &Motorbike::frontWheel)
        .field("rearWheel", &Motorbike::rearWheel)
        .field("engineTorque", &Motorbike::engineTorque)
        .field("gearRatios", &Motorbike::gearRatios)
        .field("idleRpm", &Motorbike::idleRpm)
        .field("maxRpm", &Motorbike::maxRpm)
        .field("shiftUpRpm", &Motorbike::shiftUpRpm)
        .field("shiftDownRpm", &Motorbike::shiftDownRpm)
        .field("brakeTorque", &Motorbike::brakeTorque)
        .field("handBrakeTorque", &Motorbike::handBrakeTorque)
        .field("maxSteerAngle", &Motorbike::maxSteerAngle)
        .field("maxLean", &Motorbike::maxLean)
        .field("balance", &Motorbike::balance)
        .field("crashTilt", &Motorbike::crashTilt)
        .field("wheelieLimit", &Motorbike::wheelieLimit)
        .field("useInput", &Motorbike::useInput)
        .field("handBrake", &Motorbike::handBrake)
        .field("crash", &Motorbike::crash)
        .method("HandBrake", &Motorbike::HandBrake)
        .method("Die", &Motorbike::Die);
}

// Each of() is called only to have the system added, hence the discarded results. The minimap and
// the motorbike need no line, being components.
void addServices(Engine& engine) {
    (void)Ads::of(engine);
    (void)Analytics::of(engine);
    (void)Browser::of(engine);
    (void)Tweener::of(engine);
}

}  // namespace engine
