// Design events: one log line each, one JSON object a line in analytics.jsonl.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/services/analytics.h"
#include "services_fixture.h"

namespace {

// Makes an empty directory from the test's name and the process id. It is removed first because
// events are appended: a file left behind under the same id would add lines and upset the counts.
std::filesystem::path freshDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("bayguard-analytics-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Parses each line by itself, so an object spread over two lines or a blank line throws and fails
// the test.
std::vector<nlohmann::json> readLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

TEST(Analytics, EventsAreLoggedAndAppendedOneObjectALine) {
    auto dir = freshDir("lines");
    {
        // The block ends this Rig, and its engine with it, before the second one opens the same
        // file and before the file is read.
        servicetest::Rig r(dir);
        r.run(0.5);
        engine::Analytics::of(r.engine).designEvent("GameStarted_3");
        r.run(0.25);
        engine::Analytics::of(r.engine).designEvent("Vehicle Selection Screen", 2);
        EXPECT_EQ(r.count("] analytics: GameStarted_3"), 1);
        EXPECT_EQ(r.count("] analytics: Vehicle Selection Screen"), 1);
        EXPECT_EQ(engine::Analytics::of(r.engine).sent(), 2u);
    }
    {
        servicetest::Rig again(dir);  // a second run appends
        engine::Analytics::of(again.engine).designEvent("MainMenu");
    }
    auto lines = readLines(dir / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "GameStarted_3");
    // Half a second at 60 frames a second is 30 frames.
    EXPECT_EQ(lines[0]["frame"], 30);
    EXPECT_DOUBLE_EQ(lines[0]["t"].get<double>(), 0.5);
    // The first event was sent without a value, and the key is then left out rather than written
    // as 0 or null.
    EXPECT_FALSE(lines[0].contains("value"));
    EXPECT_EQ(lines[1]["event"], "Vehicle Selection Screen");
    EXPECT_DOUBLE_EQ(lines[1]["t"].get<double>(), 0.75);
    EXPECT_EQ(lines[1]["value"], 2.0);
    EXPECT_EQ(lines[2]["event"], "MainMenu");
    std::ifstream raw(dir / "analytics.jsonl");
    std::string first;
    std::getline(raw, first);
    // Compares the raw text because parsed objects hide the order of keys. A default
    // nlohmann::json would sort them and write frame before t, so the writer has to keep its own
    // order.
    EXPECT_EQ(first, R"({"event":"GameStarted_3","t":0.5,"frame":30})");
    std::filesystem::remove_all(dir);
}

TEST(Analytics, WithoutADataDirectoryEventsOnlyLog) {
    servicetest::Rig r;
    auto& a = engine::Analytics::of(r.engine);
    EXPECT_TRUE(a.file().empty());
    a.designEvent("MainMenu");
    a.designEvent("");
    EXPECT_EQ(r.count("analytics: MainMenu"), 1);
    EXPECT_EQ(r.count("analytics: an event without a name was dropped"), 1);
    // Two calls but one event: the nameless one is dropped before it is counted. An event that is
    // only logged does count as sent.
    EXPECT_EQ(a.sent(), 1u);
}

TEST(Analytics, AnUnwritableFileIsSaidOnceAndEventsStillLog) {
    auto dir = freshDir("blocked");
    // A directory of that name makes opening the file fail whatever rights the user running the
    // test has.
    std::filesystem::create_directories(dir / "analytics.jsonl");  // a folder where the file should be
    servicetest::Rig r(dir);
    auto& a = engine::Analytics::of(r.engine);
    a.designEvent("A");
    a.designEvent("B");
    EXPECT_EQ(r.count("analytics: B"), 1);
    int said = 0;
    for (auto& l : r.engine.log().lines()) said += l.find("analytics: cannot write") != std::string::npos;
    // Two events hit the same obstacle and only the first complains, so a broken disk doesn't fill
    // the log with a line for each event.
    EXPECT_EQ(said, 1);
    std::filesystem::remove_all(dir);
}

}  // namespace
