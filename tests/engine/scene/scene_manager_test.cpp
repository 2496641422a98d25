// Scene loading through the scene list: by name and index, reload, background loading
// with its progress, and a bad scene that leaves the loaded one in place.
#include <gtest/gtest.h>

#include <fstream>

#include "../core/recorder.h"
#include "engine/scene/scene_manager.h"

namespace fs = std::filesystem;

namespace {

// Each test gets its own content directory on disk and an engine that reads from it. The scenes
// differ in name and recorder label, but both hold an object at "/Thing".
class Loading : public ::testing::Test {
protected:
    void SetUp() override {
        test::registerTestTypes();
        // The process id and test name keep tests running in parallel out of each other's files.
        dir_ = fs::temp_directory_path() / ("bg_scenes_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Must come before the writes: an ofstream does not create missing directories.
        fs::create_directories(dir_ / "scenes");
        // The order here gives the indices the tests use: First is 0, Second is 1.
        write("scenes.json", R"({"format":"bayguard-scenes/1","scenes":[
            {"name":"First","file":"scenes/first.json"},{"name":"Second","file":"scenes/second.json"},
            {"name":"Broken","file":"scenes/broken.json"}]})");
        scene("first.json", "First");
        scene("second.json", "Second");
        // Valid JSON with an unregistered component type, so the failure lies in the scene's
        // content and not in its syntax.
        write("scenes/broken.json", R"({"format":"bayguard-scene/1","name":"Broken","objects":[{"name":"A","components":[{"type":"Nope"}]}]})");
        auto config = test::quietConfig();
        config.contentDir = dir_;
        e_ = std::make_unique<engine::Engine>(config);
        // Kept lines are what lets a test read the log back through lines().
        e_->log().setKeep(true);
        // The scene list is read here, so the files must already be written. The engine owns the
        // manager; scenes_ only borrows it and is good for as long as e_ lives.
        scenes_ = &e_->addSystem(std::make_unique<engine::SceneManager>(*e_, engine::SceneList::load(dir_)));
    }
    void TearDown() override {
        // The engine goes before the directory it was given to load from.
        e_.reset();
        fs::remove_all(dir_);
    }
    void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
    void scene(const std::string& file, const std::string& name) {
        write("scenes/" + file, R"({"format":"bayguard-scene/1","name":")" + name +
                                    R"(","objects":[{"name":"Thing","components":[{"type":"Recorder","label":")" + name + R"("}]}]})");
    }
    fs::path dir_;
    std::unique_ptr<engine::Engine> e_;
    engine::SceneManager* scenes_ = nullptr;
};

TEST_F(Loading, LoadsByNameAndIndexAtTheEndOfTheFrame) {
    // loadNow switches before it returns, so no frame is needed; load only asks for a switch,
    // which the next frame carries out.
    scenes_->loadNow(0);
    EXPECT_EQ(scenes_->activeName(), "First");
    EXPECT_EQ(scenes_->activeIndex(), 0);
    scenes_->load("Second");
    EXPECT_EQ(scenes_->activeName(), "First") << "not before the end of the frame";
    e_->frame(1.0 / 60);
    EXPECT_EQ(scenes_->activeName(), "Second");
    EXPECT_EQ(scenes_->activeIndex(), 1);
    scenes_->load(0);
    e_->frame(1.0 / 60);
    EXPECT_EQ(scenes_->activeName(), "First");
}

TEST_F(Loading, ReloadBuildsAFreshCopyOfTheLoadedScene) {
    scenes_->loadNow(1);
    // A Ref turns false once its object is destroyed. Looking up the path again could not tell the
    // copies apart, since the new scene has a "/Thing" too.
    engine::Ref<engine::GameObject> before = e_->scene()->find("/Thing");
    scenes_->reload();
    e_->frame(1.0 / 60);
    EXPECT_FALSE(before) << "the old objects are destroyed";
    EXPECT_NE(e_->scene()->find("/Thing"), nullptr);
    EXPECT_EQ(scenes_->activeName(), "Second");
}

TEST_F(Loading, BackgroundLoadReportsProgressAndSwitchesOneFrameLater) {
    scenes_->loadNow(0);
    // The returned object is updated as frames run: 0 at the request, 0.9 after the first frame
    // with the old scene still active, and 1 with done set after the second, when the switch
    // happens.
    auto progress = scenes_->loadAsync("Second");
    EXPECT_FLOAT_EQ(progress->progress, 0.0f);
    e_->frame(1.0 / 60);
    EXPECT_FLOAT_EQ(progress->progress, 0.9f);
    EXPECT_FALSE(progress->done);
    EXPECT_EQ(scenes_->activeName(), "First");
    e_->frame(1.0 / 60);
    EXPECT_FLOAT_EQ(progress->progress, 1.0f);
    EXPECT_TRUE(progress->done);
    EXPECT_EQ(scenes_->activeName(), "Second");
}

TEST_F(Loading, ABadSceneIsReportedOnceAndTheLoadedSceneStays) {
    scenes_->loadNow(0);
    std::vector<std::string> errors;
    scenes_->onError = [&](const engine::DataError& err) { errors.push_back(err.what()); };
    scenes_->load("Broken");
    e_->frame(1.0 / 60);
    ASSERT_EQ(errors.size(), 1u);
    // Searched for rather than compared whole, so the text may have a directory in front. The
    // message gives the file, the JSON path and the reason.
    EXPECT_NE(errors[0].find("broken.json: /objects/0/components/0/type: unknown type \"Nope\""), std::string::npos);
    EXPECT_EQ(scenes_->activeName(), "First");
    EXPECT_NE(e_->scene()->find("/Thing"), nullptr);
    scenes_->load("Nowhere");
    e_->frame(1.0 / 60);
    // An unknown name gives no file to blame, so the test looks for it in the last log line.
    EXPECT_NE(e_->log().lines().back().find("no scene named \"Nowhere\""), std::string::npos);
}

}  // namespace
