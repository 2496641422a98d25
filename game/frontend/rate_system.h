// The rating prompt's star panel: one to five stars; four or five send the player to the
// game's store page, fewer open a feedback mail to the support address.
#pragma once

#include <memory>

#include "engine/assets/texture.h"
#include "engine/core/component.h"

namespace engine {
class Text;
}

class RateSystem : public engine::Component {
public:
    static constexpr int kStars = 5;

    engine::Ref<engine::GameObject> Stars;  // parent of the five star images, in order
    std::shared_ptr<engine::Sprite> ClickedStar;
    std::shared_ptr<engine::Sprite> UnclickedStar;
    engine::Ref<engine::Text> contentText;
    int starsRated = 0;
    engine::Ref<engine::GameObject> SubmitButton;
    engine::Ref<engine::GameObject> RateUsBox;
    engine::Ref<engine::GameObject> ThanksBox;
    engine::Ref<engine::Text> thanksText;  // says what happens next: a store page or a mail

    static constexpr const char* kThanksStore = "The store page is opening: a few words there help other players find us.";
    static constexpr const char* kThanksMail = "Your mail program is opening: tell us what we can do better.";

    void starCliked(int index);
    void RateUsSubmit();

protected:
    void onEnable() override;

private:
    void fillStars(int filled);
};
