// The engine log's levels, file buffering and rotation.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/log.h"

namespace {

namespace fs = std::filesystem;

// The name needs a running test, because current_test_info() is null outside one. The directory is
// wiped before it is created, so leftovers of an earlier run can't affect the result. Declare it
// before the Log, so that the log is destroyed first and its file is no longer in use when the
// directory is removed.
struct TempDir {
    fs::path path = fs::temp_directory_path() / ("bg-log-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                                 "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempDir() {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

// A file that can't be opened gives an empty string, not an error.
std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Counts how often its argument is turned into text, so a test sees whether a line was formatted.
struct Counted {
    int* formats;
};

}  // namespace

// Parsing is inherited from the int formatter. Each formatting raises the counter through the
// pointer and prints the new value, so the first one yields "1", the text that the "stay 1" check
// looks for.
template <>
struct fmt::formatter<Counted> : fmt::formatter<int> {
    auto format(const Counted& c, fmt::format_context& ctx) const {
        ++*c.formats;
        return fmt::formatter<int>::format(*c.formats, ctx);
    }
};

namespace {

TEST(Log, DebugLinesReachStderrOnlyWhenVerbose) {
    for (bool verbose : {false, true}) {
        engine::Log log;
        log.setEchoDebug(verbose);
        ::testing::internal::CaptureStderr();
        log.debug("stay {}", 1);
        log.print("coins: {}", 200);
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("coins: 200"), std::string::npos);
        // One comparison covers both rounds: the debug line must be present when verbose is true
        // and absent when it is false.
        EXPECT_EQ(err.find("stay 1") != std::string::npos, verbose) << "verbose=" << verbose;
    }
}

TEST(Log, DebugLineIsNotFormattedWhenNoSinkWantsIt) {
    int formats = 0;
    engine::Log log;
    log.setEcho(false);
    // With echo off, no kept lines, no file and no listener, nothing would receive the line, so
    // the argument must stay untouched.
    log.debug("stay {}", Counted{&formats});
    EXPECT_EQ(formats, 0);
    log.setKeep(true);
    log.debug("stay {}", Counted{&formats});
    EXPECT_EQ(formats, 1);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("stay 1"), std::string::npos);
}

TEST(Log, FileKeepsDebugLinesAndListenersHearThem) {
    TempDir dir;
    std::string heard;
    {
        engine::Log log;
        log.setEcho(false);
        ASSERT_TRUE(log.openFile(dir.path / "bayguard.log"));
        log.addListener([&](std::string_view line) { heard += std::string(line) + "\n"; });
        log.debug("collison: Walker1 once: {}", true);
        log.flush();
        EXPECT_NE(slurp(dir.path / "bayguard.log").find("collison: Walker1 once: true"), std::string::npos)
            << "a flush hands buffered debug lines to the file";
    }
    EXPECT_NE(heard.find("collison: Walker1"), std::string::npos);
}

TEST(Log, NormalLinesReachTheFileAtOnce) {
    TempDir dir;
    engine::Log log;
    log.setEcho(false);
    ASSERT_TRUE(log.openFile(dir.path / "bayguard.log"));
    log.print("coins: {}", 200);
    // The log is still open and was not flushed, so print itself must have handed the line to the
    // file.
    EXPECT_NE(slurp(dir.path / "bayguard.log").find("coins: 200"), std::string::npos);
}

TEST(Log, FileRotatesAtItsCapAndKeepsOneOlderFile) {
    TempDir dir;
    const fs::path file = dir.path / "bayguard.log";
    const std::string filler(1000, 'x');
    {
        engine::Log log;
        log.setEcho(false);
        ASSERT_TRUE(log.openFile(file));
        // This writes about three times the cap, enough to rotate more than once; the second
        // rotation must replace the .1 file instead of starting a .2.
        const auto lines = 3 * engine::Log::kRotateBytes / filler.size();
        for (std::uintmax_t i = 0; i < lines; ++i) log.debug("{} {}", i, filler);
        log.print("last line");
    }
    ASSERT_TRUE(fs::exists(file));
    ASSERT_TRUE(fs::exists(dir.path / "bayguard.log.1"));
    EXPECT_LT(fs::file_size(file), engine::Log::kRotateBytes);
    // The line that crosses the cap may still land in the old file, so one filler is allowed on
    // top, plus 64 bytes for the rest of the line.
    EXPECT_LE(fs::file_size(dir.path / "bayguard.log.1"), engine::Log::kRotateBytes + filler.size() + 64);
    EXPECT_NE(slurp(file).find("last line"), std::string::npos) << "the newest lines are in the current file";
    EXPECT_FALSE(fs::exists(dir.path / "bayguard.log.2"));
}

TEST(Log, OversizedFileFromAnEarlierRunIsRotatedOnOpen) {
    TempDir dir;
    const fs::path file = dir.path / "bayguard.log";
    {
        // The inner scope closes the stream, so all the bytes are on disk before openFile checks
        // the size.
        std::ofstream old(file);
        old << std::string(engine::Log::kRotateBytes + 10, 'o');
    }
    engine::Log log;
    log.setEcho(false);
    ASSERT_TRUE(log.openFile(file));
    log.print("fresh");
    // The word "fresh" has no o in it, so finding one would mean old content had stayed.
    EXPECT_EQ(slurp(file).find('o'), std::string::npos);
    EXPECT_EQ(fs::file_size(dir.path / "bayguard.log.1"), engine::Log::kRotateBytes + 10);
}

}  // namespace
