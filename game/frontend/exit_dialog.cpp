// One draw per opening of the dialog.
#include "game/frontend/exit_dialog.h"

#include "engine/core/engine.h"
#include "engine/services/browser.h"
#include "engine/ui/image.h"
#include "game/frontend/screen_helpers.h"

// Draws one entry of adsArray at each enabling and keeps its index in random, so a later click
// opens the page that belongs to the picture shown.
void ExitDialog::onEnable() {
    if (adsArray.empty()) {
        frontend::reportBadData(*this, "adsArray is empty: the dialog needs at least one game to promote");
        return;
    }
    random = engine().random().range(0, static_cast<int>(adsArray.size()));
    if (_adsImage) _adsImage->sprite = adsArray[static_cast<std::size_t>(random)]._image;
}

void ExitDialog::OnAdsButtonClick() {
    // With adsArray empty and random at 0, 0 >= 0 holds and the click opens nothing.
    if (random < 0 || random >= static_cast<int>(adsArray.size())) return;
    engine::Browser::of(engine()).open(adsArray[static_cast<std::size_t>(random)]._url);
}
