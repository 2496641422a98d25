// Every screen and panel of the game at the phone, tablet and desktop sizes it meets:
// each button a tap can reach lies on the screen and clear of every other, and the
// level's instruction panel keeps its button off its text and off the player's vehicle.
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/render_world.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "frontend_fixture.h"
#include "game/level/level_manager.h"

namespace {

struct Screen {
    int w, h;
};
const Screen kScreens[] = {{1280, 720}, {1920, 1080}, {2340, 1080}, {2400, 1080}, {1024, 768}};

// A screen of the build order with one panel (or none) brought up over it.
struct View {
    int scene;
    const char* panel;  // switched on before the check; "" for the screen as it starts
};
const View kViews[] = {
    {0, ""},
    {0, "/Canvas/Consent/Dialog"},
    {1, ""},
    {1, "/Canvas/DailyReward/Dialog"},
    {1, "/Canvas/ExitDialog"},
    {1, "/Canvas/Rating/Dialog"},
    {1, "/Canvas/Settings/Panel"},
    {3, ""},
    {3, "/Canvas/Objective"},
    {2, ""},
    {4, "/Canvas/Instruction"},
    {4, "/Canvas/Pause"},
    {4, "/Canvas/Settings/Panel"},
    {4, "/Canvas/LevelComplete"},
    {4, "/Canvas/FinalComplete"},
    {4, "/Canvas/LevelFailed"},
};

bool overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

class Layout : public FrontEnd {
protected:
    void show(const View& v, Screen s) {
        engine::UiSystem::of(*e).setScreenSize({static_cast<float>(s.w), static_cast<float>(s.h)});
        engine::RenderWorld::of(*e).setScreenSize(s.w, s.h);
        store().setInt("ConsentAccepted", 1);
        GameManager::Instance().CurrentLevel = 2;
        GameManager::Instance().SessionStatus = 1;
        loadScene(v.scene);
        frame();
        for (const char* dialog : {"/Canvas/DailyReward/Dialog", "/Canvas/Rating/Dialog"})
            if (v.scene == 1 && std::string(v.panel) != dialog && active(dialog)) object(dialog).setActive(false);
        if (*v.panel) object(v.panel).setActive(true);
        if (v.scene == 3 && *v.panel) object("/Canvas/Start").setActive(true);
        if (v.scene == 1 && std::string(v.panel) == "/Canvas/Rating/Dialog")
            object("/Canvas/Rating/Dialog/RateUsBox/Submit").setActive(true);
        frame();
    }
    [[nodiscard]] engine::Rect rectOf(std::string_view path) const {
        return *engine::UiSystem::of(*e).screenRect(object(path));
    }
};

TEST_F(Layout, EveryReachableButtonIsOnTheScreenAndClearOfTheOthers) {
    for (const View& v : kViews) {
        for (Screen s : kScreens) {
            SCOPED_TRACE("scene " + std::to_string(v.scene) + " " + v.panel + " at " + std::to_string(s.w) + "x" +
                         std::to_string(s.h));
            show(v, s);
            auto& ui = engine::UiSystem::of(*e);
            std::vector<engine::Widget*> buttons = ui.focusables();
            EXPECT_FALSE(buttons.empty());
            for (std::size_t i = 0; i < buttons.size(); ++i) {
                engine::Rect r = *ui.screenRect(buttons[i]->gameObject());
                const std::string name = buttons[i]->gameObject().path();
                EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= s.w + 0.5f && r.y + r.h <= s.h + 0.5f)
                    << name << " leaves the screen: " << r.x << "," << r.y << " " << r.w << "x" << r.h;
                for (std::size_t j = i + 1; j < buttons.size(); ++j) {
                    engine::Rect o = *ui.screenRect(buttons[j]->gameObject());
                    EXPECT_FALSE(overlap(r, o)) << name << " overlaps " << buttons[j]->gameObject().path();
                }
            }
        }
    }
}

TEST_F(Layout, TheMissionPanelsButtonKeepsOffItsTextAndThePlayersVehicle) {
    for (Screen s : kScreens) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        show({4, "/Canvas/Instruction"}, s);
        engine::Rect close = rectOf("/Canvas/Instruction/Close");
        EXPECT_FALSE(overlap(close, rectOf("/Canvas/Instruction/Text")));
        EXPECT_FALSE(overlap(close, rectOf("/Canvas/Instruction/Title")));
        engine::Camera* cam = engine::Camera::main(*e);
        ASSERT_NE(cam, nullptr);
        LevelManager* lm = LevelManager::Instance();
        ASSERT_NE(lm, nullptr);
        ASSERT_TRUE(lm->PlayerMain);
        engine::Vec3 p = cam->worldToScreenPoint(lm->PlayerMain->transform.position());
        // The vehicle's picture: a margin around the point it stands on.
        engine::Rect vehicle{p.x - 0.08f * s.w, p.y - 0.05f * s.h, 0.16f * s.w, 0.2f * s.h};
        EXPECT_FALSE(overlap(close, vehicle)) << "the button covers the vehicle at " << p.x << "," << p.y;
        // The HUD's top row: the clock, the objective banner and the counter side by side.
        object("/Canvas/HUD/Timer").setActive(true);
        const char* row[] = {"/Canvas/HUD/Timer", "/Canvas/HUD/Banner", "/Canvas/HUD/Counter"};
        for (int i = 0; i < 3; ++i)
            for (int j = i + 1; j < 3; ++j) EXPECT_FALSE(overlap(rectOf(row[i]), rectOf(row[j]))) << row[i] << " and " << row[j];
    }
}

}  // namespace
