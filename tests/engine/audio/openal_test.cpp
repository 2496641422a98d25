// What OpenAL mixes for the engine's sources, heard through a loopback device that
// renders into memory: the tone's pitch and loudness, volume and pitch changes, the
// source's pause and the global pause, and stop.
#include <cmath>
#include <vector>

#include "audio_fixture.h"
#include "engine/audio/openal_device.h"

using audio_test::kFrame;

namespace {

constexpr int kRate = 22050;

struct Heard {
    double rms = 0;
    int crossings = 0;
};

class OpenAlLoopback : public ::testing::Test {
protected:
    void SetUp() override {
        engine::registerAudioTypes();
        std::string error;
        auto d = engine::OpenAlDevice::openLoopback(kRate, &error);
        if (!d) GTEST_SKIP() << "no OpenAL loopback device: " << error;
        device = d.get();
        audio = &engine.addSystem(std::make_unique<engine::Audio>(engine, std::move(d)));
        engine.switchScene(engine::buildScene(
            engine,
            {{"format", "bayguard-scene/1"},
             {"name", "f"},
             {"objects",
              {{{"name", "S"},
                {"components", {{{"type", "AudioSource"}, {"clip", {{"tone", 441}, {"seconds", 2}, {"volume", 0.5}}}}}}}}}},
            "f.json"));
        source = engine.scene()->find("/S")->getComponent<engine::AudioSource>();
    }

    // Lets a change settle (OpenAL fades gains over a few milliseconds), then listens
    // for a tenth of a second.
    Heard listen() {
        std::vector<float> settle(1024), out(kRate / 10);
        device->render(settle);
        device->render(out);
        Heard h;
        double sum = 0;
        for (std::size_t i = 0; i < out.size(); ++i) {
            sum += static_cast<double>(out[i]) * out[i];
            if (i > 0 && (out[i - 1] < 0) != (out[i] < 0)) ++h.crossings;
        }
        h.rms = std::sqrt(sum / static_cast<double>(out.size()));
        return h;
    }

    engine::Engine engine{audio_test::quietConfig()};
    engine::OpenAlDevice* device = nullptr;
    engine::Audio* audio = nullptr;
    engine::AudioSource* source = nullptr;
};

TEST_F(OpenAlLoopback, SilentUntilPlayed) { EXPECT_LT(listen().rms, 1e-4); }

TEST_F(OpenAlLoopback, PlaysTheToneAtItsPitchAndLoudness) {
    source->play();
    Heard h = listen();
    EXPECT_NEAR(h.rms, 0.5 / std::sqrt(2.0), 0.05);  // a sine at half volume
    EXPECT_NEAR(h.crossings, 88, 3);                  // 441 Hz: 44 cycles in 0.1 s
}

TEST_F(OpenAlLoopback, VolumeAndPitchFollowTheSource) {
    source->play();
    double loud = listen().rms;
    source->volume = 0.25f;
    source->pitch = 2;
    engine.frame(kFrame);  // the audio step sends the new settings
    Heard h = listen();
    EXPECT_NEAR(h.rms, loud / 4, 0.02);
    EXPECT_NEAR(h.crossings, 176, 5);
}

TEST_F(OpenAlLoopback, PausesGlobalPauseAndStopSilence) {
    source->play();
    ASSERT_GT(listen().rms, 0.2);
    source->pause();
    EXPECT_LT(listen().rms, 1e-3);
    source->unPause();
    EXPECT_GT(listen().rms, 0.2);

    audio->setPaused(true);
    EXPECT_LT(listen().rms, 1e-3);
    source->play();  // waits for the pause to lift
    EXPECT_LT(listen().rms, 1e-3);
    audio->setPaused(false);
    EXPECT_GT(listen().rms, 0.2);

    source->stop();
    EXPECT_LT(listen().rms, 1e-3);
}

TEST_F(OpenAlLoopback, AVoiceThatEndedStaysSilentAfterTheGlobalPause) {
    auto blip = engine::inlineClip({{"tone", 441}, {"seconds", 0.05}}, "t", "");
    auto id = device->play(blip, 0, {});
    ASSERT_NE(id, 0u);
    (void)listen();  // plays to its end inside the device
    EXPECT_FALSE(device->sounding(id));
    device->pauseAll(true);
    device->pauseAll(false);
    EXPECT_LT(listen().rms, 1e-3);
    device->stop(id);
}

// A machine without a sound card still plays the game: on the null device, with a line
// in the log saying why; with one, the log names the card.
TEST(OpenAlDefaultOutput, OpensOrFallsBackToTheNullDeviceWithALogLine) {
    engine::Log log;
    log.setEcho(false);
    log.setKeep(true);
    auto device = engine::openAudioDevice(engine::AudioDeviceKind::OpenAl, log);
    ASSERT_TRUE(device);
    ASSERT_EQ(log.lines().size(), 1u);
    const std::string& line = log.lines().front();
    if (device->name() == "null")
        EXPECT_NE(line.find("audio: no sound device (OpenAL could not open the default output); playing on the null device"),
                  std::string::npos)
            << line;
    else
        EXPECT_NE(line.find("audio: playing on "), std::string::npos) << line;
}

}  // namespace
