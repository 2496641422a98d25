// The main menu's exit dialog: each time it opens it promotes one of the developer's
// other games, drawn at random, whose store page its picture button opens.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/core/component.h"

namespace engine {
class Image;
}

// One promoted game.
struct Ads {
    static constexpr bool kIsRecord = true;
    std::shared_ptr<engine::Sprite> _image;
    std::string _url;       // its store page
    std::string BundleId;   // its application identifier
};

class ExitDialog : public engine::Component {
public:
    engine::Ref<engine::Image> _adsImage;
    std::vector<Ads> adsArray;  // at least one
    int random = 0;             // the record shown since the dialog opened

    void OnAdsButtonClick();

protected:
    void onEnable() override;
};
