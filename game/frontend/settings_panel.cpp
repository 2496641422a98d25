// The settings panel's controls over the player's stored options.
#include "game/frontend/settings_panel.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/progress/player_options.h"

using player_options::Option;

// Passes values between the widgets and player_options, keeping no copy of its own. Creation
// applies the stored options to the engine. The setters and toggles write through
// player_options::set; the toggles then call show(), which rereads the store and rewords the
// labels.
void SettingsPanel::onCreate() { player_options::apply(engine()); }

void SettingsPanel::Open() {
    // Filled before it is switched on, so the panel does not appear with values from an earlier
    // visit.
    show();
    if (panel) panel->setActive(true);
}

void SettingsPanel::Close() {
    if (panel) panel->setActive(false);
}

// The panel shows what is stored (a slider set here does not count as the player's move).
void SettingsPanel::show() {
    engine::Engine& e = engine();
    if (musicSlider) musicSlider->setValueWithoutNotify(static_cast<float>(player_options::get(e, Option::MusicVolume)));
    if (effectsSlider)
        effectsSlider->setValueWithoutNotify(static_cast<float>(player_options::get(e, Option::EffectsVolume)));
    if (feedbackRow) feedbackRow->setActive(e.config().platform == "android");
    if (feedbackText) feedbackText->text = player_options::get(e, Option::Feedback) ? "On" : "Off";
    if (qualityText) qualityText->text = player_options::get(e, Option::GraphicsQuality) ? "High" : "Low";
    if (frameRateText) frameRateText->text = player_options::get(e, Option::ShowFrameRate) ? "On" : "Off";
}

void SettingsPanel::SetMusic(float value) {
    // The option is a whole number, so the slider's float is rounded to the nearest: 49.6 is
    // stored as 50, where a bare cast would give 49.
    player_options::set(engine(), Option::MusicVolume, static_cast<int>(std::lround(value)));
}

void SettingsPanel::SetEffects(float value) {
    player_options::set(engine(), Option::EffectsVolume, static_cast<int>(std::lround(value)));
}

namespace {
// Any non-zero value counts as on, so a stored 2 becomes 0, and the next flip makes it 1.
void flip(engine::Engine& e, Option o) { player_options::set(e, o, player_options::get(e, o) ? 0 : 1); }
}  // namespace

void SettingsPanel::ToggleFeedback() {
    flip(engine(), Option::Feedback);
    show();
}

void SettingsPanel::ToggleQuality() {
    flip(engine(), Option::GraphicsQuality);
    show();
}

void SettingsPanel::ToggleFrameRate() {
    flip(engine(), Option::ShowFrameRate);
    show();
}
