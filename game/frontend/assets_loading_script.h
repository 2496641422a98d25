// The start-up scene's loading sequence: its texts one after another every two seconds
// over a filling bar, then the main menu. It waits for the consent answer on the first
// launch.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class AssetsLoadingScript : public engine::Component {
public:
    std::vector<std::string> Instructions;  // shown in order; at least one
    engine::Ref<engine::Text> ShowText;
    int i = 0;                              // the next text to show
    engine::Ref<engine::Image> FillBar;
    float incrementvalue = 0;               // fill added per bar tick

    void StartDisclaimer();
    void StartLoading();
    void barset();

protected:
    void onStart() override;

private:
    engine::Routine Start_Disclaimer();
    engine::Routine waitforchange();
};
