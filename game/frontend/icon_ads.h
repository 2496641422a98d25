// The promotion icon: a small icon that gives way to a larger one after three seconds;
// clicking it opens another of the developer's games in the store.
#pragma once

#include <string>

#include "engine/core/component.h"

class IconAds : public engine::Component {
public:
    static constexpr double kSmallSeconds = 3.0;

    engine::Ref<engine::GameObject> smalIconAds;  // the large icon is this object's first child

    void ClickOnAd(const std::string& path);

protected:
    void onStart() override;

private:
    engine::Routine growIcon();
};
