// The rescue loop of one level: the boarding and drop-off cut-scenes, the civilians' and
// the camp's markers, the banner, and each delivery counted as one task of the level.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class AudioSource;
class CanvasGroup;
class MinimapIcon;
class Slider;
class Text;
}  // namespace engine

// Where the camera and the jet ski stand while one civilian boards.
struct PickUpData {
    static constexpr bool kIsRecord = true;
    engine::Ref<engine::GameObject> pickUpCamSpawn;
    engine::Ref<engine::GameObject> pickUpSkiPos;
};

class RiderController : public engine::Component {
public:
    static constexpr double kBoardingSeconds = 2.0;
    static constexpr double kDropDelaySeconds = 1.3;
    static constexpr double kThanksSeconds = 2.0;
    static constexpr double kAmbianceSeconds = 4.0;
    static constexpr float kAirjetLift = 2.0f;  // the aircraft hovers this far above the jet ski's spot
    static constexpr const char* kCarryBanner = "Good! Now leave the civilian to the rescue camp";
    static constexpr const char* kCampFirstBanner = "One at a time! Take your passenger to the rescue camp first";

    std::vector<PickUpData> pickUpData;
    engine::Ref<engine::GameObject> dropCamSpawn;
    engine::Ref<engine::GameObject> jetSki;
    engine::Ref<engine::GameObject> campSkiSpawn;
    engine::Ref<engine::GameObject> airjet;
    engine::Ref<engine::GameObject> secondaryCam;
    engine::Ref<engine::GameObject> mainCam;
    engine::Ref<engine::GameObject> campMarker;
    std::vector<engine::Ref<engine::GameObject>> onSkiRider;
    std::vector<engine::Ref<engine::GameObject>> onBoatRider;
    std::vector<engine::Ref<engine::GameObject>> victimMarkersToDisable;
    std::vector<engine::Ref<engine::GameObject>> savedVictim;
    std::vector<engine::Ref<engine::MinimapIcon>> markerMinimaps;
    std::uint8_t currentPlayer = 0;  // id from 1 of the civilian carried or last carried
    engine::Ref<engine::CanvasGroup> playerControls;
    std::vector<engine::Ref<engine::GameObject>> victim;
    bool oneByOne = false;
    engine::Ref<engine::Text> bannerText;
    engine::Ref<engine::Slider> playerSlider;
    engine::Ref<engine::AudioSource> thankYouSFX;
    engine::Ref<engine::AudioSource> droppedAmbiance;
    engine::Ref<engine::AudioSource> gamePlaySFX;

    void PickUpPlayer(std::uint8_t victimId);
    void DropPlayer();
    engine::Routine Delay(bool pickUp);
    engine::Routine ResumeGamePlay();
    void SetCamPos(const engine::GameObject& pos);
    void ToggleControls(bool enable);

    // A civilian rides from the moment they are picked up until they step off at the
    // camp; while one rides, no other civilian may board.
    [[nodiscard]] bool carrying() const { return carrying_; }
    // A waiting civilian reached while another rides: the banner sends the player to the camp.
    void RefuseBoarding(std::uint8_t victimId);

protected:
    void onStart() override;

private:
    engine::Routine boarding();
    engine::Routine dropOff();
    void showMarker(std::size_t index, bool shown);
    void placeVehicles(const engine::GameObject& spot);
    void setAirjetKinematic(bool on);
    void setVictimMarkers(bool shown);
    void reportMissingParts() const;

    bool carrying_ = false;
    std::uint8_t refusedLogged_ = 0;  // the civilian last refused, logged once per reach
};
