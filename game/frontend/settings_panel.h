// The settings panel of the main menu and the pause panel: music and effects volume,
// vibration-style feedback (on a phone), graphics quality and the frame-rate display.
// Every change is stored and applied at once.
#pragma once

#include "engine/core/component.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

class SettingsPanel : public engine::Component {
public:
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Slider> musicSlider;    // 0..100
    engine::Ref<engine::Slider> effectsSlider;  // 0..100
    engine::Ref<engine::GameObject> feedbackRow;  // shown on a phone only
    engine::Ref<engine::Text> feedbackText;
    engine::Ref<engine::Text> qualityText;
    engine::Ref<engine::Text> frameRateText;

    void Open();
    void Close();
    void SetMusic(float value);
    void SetEffects(float value);
    void ToggleFeedback();
    void ToggleQuality();
    void ToggleFrameRate();

protected:
    void onCreate() override;

private:
    void show();
};
