// The AudioSource on the audio clock: play from the beginning, ends after length / pitch,
// pause and the global pause, one-shots, playOnStart, disabled sources, what the device
// is told, and the names scenes and inspect use.
#include "audio_fixture.h"
#include "engine/scene/inspect.h"

using audio_test::AudioFixture;
using audio_test::quarter;
using audio_test::second;
using nlohmann::json;

namespace {

class AudioSourceTest : public AudioFixture {};

// Three play() calls run here, one of them on a paused source, and the device still holds one
// voice at the end: a restart replaces the clip's voice and does not lay a second one over it.
TEST_F(AudioSourceTest, PlayRestartsFromTheBeginning) {
    load({{"clip", second()}});
    EXPECT_FALSE(source().isPlaying());
    source().play();
    EXPECT_TRUE(source().isPlaying());
    EXPECT_DOUBLE_EQ(source().time(), 0.0);
    // 30 frames of 1/60 s move a clip at pitch 1 by 0.5 s; the positions expected in this file are
    // worked out the same way.
    frames(30);
    EXPECT_NEAR(source().time(), 0.5, 1e-9);
    source().play();
    EXPECT_DOUBLE_EQ(source().time(), 0.0);
    frames(15);
    EXPECT_NEAR(source().time(), 0.25, 1e-9);
    // A paused source starts over too.
    source().pause();
    source().play();
    EXPECT_TRUE(source().isPlaying());
    EXPECT_DOUBLE_EQ(source().time(), 0.0);
    EXPECT_EQ(null->voices().size(), 1u);
}

// One way for the 1 s clip to reach its end. The clip takes 60 / pitch frames, and
// lastPlayingFrame is one less: pitch 2 needs 30 frames, so 29; pitch 0.5 needs 120, so 119.
struct EndCase {
    const char* name;
    float pitch;
    bool loop;
    int lastPlayingFrame;  // the clip is 1 s; frames are 1/60 s
};

// Takes WithParamInterface and not TestWithParam, because AudioFixture already brings the gtest
// Test base and a class may have that base only once.
class AudioSourceEnds : public AudioFixture, public ::testing::WithParamInterface<EndCase> {};

TEST_P(AudioSourceEnds, AfterLengthOverPitch) {
    const EndCase& c = GetParam();
    load({{"clip", second()}, {"pitch", c.pitch}, {"loop", c.loop}});
    source().play();
    frames(c.lastPlayingFrame);
    EXPECT_TRUE(source().isPlaying());
    // This frame lands exactly on the clip's length, so both outcomes are settled here: a plain
    // clip loses its voice, a looping one keeps it.
    frames(1);
    EXPECT_EQ(source().isPlaying(), c.loop);
    EXPECT_EQ(null->voices().empty(), !c.loop);
    EXPECT_NEAR(source().time(), 0.0, 1e-9);  // rewound, or wrapped round to the start
    if (!c.loop) return;
    frames(1);
    // The position is in clip time, so a frame adds 1/60 s times the pitch, not 1/60 s flat.
    EXPECT_NEAR(source().time(), 1.0 / 60 * c.pitch, 1e-9);
}

// The last argument names the tests from EndCase::name. gtest takes letters, digits and
// underscores there and needs the names to differ.
INSTANTIATE_TEST_SUITE_P(Cases, AudioSourceEnds,
                         ::testing::Values(EndCase{"AtPitchOne", 1, false, 59}, EndCase{"TwiceAsFast", 2, false, 29},
                                           EndCase{"HalfSpeed", 0.5f, false, 119}, EndCase{"LoopsOn", 1, true, 59}),
                         [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST_F(AudioSourceTest, PitchChangedWhilePlayingChangesTheRestAndReachesTheDevice) {
    load({{"clip", second()}});
    source().play();
    frames(30);
    source().pitch = 2.5f;
    // 11 frames at 2.5 add 0.458 s and leave the position at 0.958 s, so the source still plays;
    // the twelfth brings it to 1.0 s.
    frames(11);  // 0.5 s played; at 2.5, 0.2 s (12 frames) plays the other half
    EXPECT_TRUE(source().isPlaying());
    frames(1);
    EXPECT_FALSE(source().isPlaying());

    source().play();
    source().volume = 0.25f;
    source().pitch = 0.5f;
    // Both fields are set after play() has started the voice, so a frame is run before the
    // device's copy of them is read.
    frames(1);
    // An ASSERT, because the next line dereferences begin(), which must not be done on an empty
    // map.
    ASSERT_EQ(null->voices().size(), 1u);
    const auto& voice = null->voices().begin()->second;
    EXPECT_FLOAT_EQ(voice.params.volume, 0.25f);
    EXPECT_FLOAT_EQ(voice.params.pitch, 0.5f);
}

TEST_F(AudioSourceTest, RunsOnRealTimeNotTheGameClock) {
    load({{"clip", second()}});
    // A time scale of 0 stops the game clock altogether; if the source followed that clock, its
    // position would stay at 0 below.
    engine.setTimeScale(0);
    source().play();
    frames(30);
    EXPECT_NEAR(source().time(), 0.5, 1e-9);
}

TEST_F(AudioSourceTest, GlobalPauseFreezesThePlaybackPosition) {
    load({{"clip", second()}});
    source().play();
    frames(30);
    audio->setPaused(true);
    EXPECT_TRUE(null->allPaused());
    // 120 frames are 2 s, far more than the half second the clip has left, so it would have ended
    // here if the pause did not hold it.
    frames(120);
    EXPECT_NEAR(source().time(), 0.5, 1e-9);
    EXPECT_TRUE(source().isPlaying());  // held by the listener, not stopped
    source().play();                   // starts from 0 but waits for the pause to lift
    frames(10);
    EXPECT_DOUBLE_EQ(source().time(), 0.0);
    audio->setPaused(false);
    EXPECT_FALSE(null->allPaused());
    frames(30);
    EXPECT_NEAR(source().time(), 0.5, 1e-9);
    EXPECT_NEAR(audio->time(), 1.0, 1e-9);  // 190 frames, 130 of them paused
}

TEST_F(AudioSourceTest, PauseHoldsAndUnPauseGoesOn) {
    load({{"clip", second()}});
    source().play();
    frames(30);
    source().pause();
    EXPECT_FALSE(source().isPlaying());
    EXPECT_TRUE(source().isPaused());
    // Pausing one source marks its own voice on the device and keeps it there; the global pause is
    // read from allPaused() instead.
    EXPECT_TRUE(null->voices().begin()->second.paused);
    // A full second passes, twice what the clip has left, so an unheld clip would be over before
    // unPause().
    frames(60);
    EXPECT_NEAR(source().time(), 0.5, 1e-9);
    source().unPause();
    EXPECT_TRUE(source().isPlaying());
    // Half a second is left, which is 30 frames: still playing after 29, over after one more. The
    // pause has cost no playing time and added none.
    frames(29);
    EXPECT_TRUE(source().isPlaying());
    frames(1);
    EXPECT_FALSE(source().isPlaying());
}

TEST_F(AudioSourceTest, StopSilencesEverythingAndRewinds) {
    load({{"clip", second()}});
    source().play();
    // The source's own clip serves as the one-shot, so two voices of the same clip run at once and
    // stop() has to end both.
    source().playOneShot(source().clip);
    // Ten frames are a sixth of a second, well inside the 1 s clip, so neither voice can have
    // ended by itself before stop().
    frames(10);
    source().stop();
    EXPECT_FALSE(source().isPlaying());
    EXPECT_DOUBLE_EQ(source().time(), 0.0);
    EXPECT_EQ(source().oneShotCount(), 0u);
    EXPECT_TRUE(null->voices().empty());
}

TEST_F(AudioSourceTest, OneShotsPlayOnTopAndEndOnTheirOwn) {
    load({{"clip", second()}});
    source().play();
    frames(6);
    auto shot = engine::inlineClip(quarter(), "test", "");
    source().playOneShot(shot);
    source().playOneShot(shot, 0.5f);
    EXPECT_EQ(null->voices().size(), 3u);
    EXPECT_NEAR(source().time(), 0.1, 1e-9);  // the clip goes on from where it was
    // The one-shots last 0.25 s, which is 15 frames, and drop out together. The source's clip is
    // then at 0.35 s of 1 s and keeps its voice.
    frames(15);
    EXPECT_EQ(source().oneShotCount(), 0u);
    EXPECT_EQ(null->voices().size(), 1u);
    EXPECT_TRUE(source().isPlaying());

    // Clears the clip's own voice, so that isPlaying() below can be true through the one-shot
    // alone.
    source().stop();
    source().playOneShot(shot);
    EXPECT_TRUE(source().isPlaying());  // a one-shot alone counts as playing
    frames(15);
    EXPECT_FALSE(source().isPlaying());
}

// A source with nothing sounding is passed over by the audio step; what it sets while
// quiet must still reach the one-shot it fires, and a change after that the device.
TEST_F(AudioSourceTest, SettingsChangedWhileQuietReachTheNextOneShot) {
    load({{"clip", second()}});
    // Lets the audio step meet the source while it is quiet, before its settings change.
    frames(3);
    source().volume = 0.5f;
    source().pitch = 2;
    frames(2);
    audio->setVolumes(1, 0.5f);
    auto shot = engine::inlineClip(quarter(), "test", "");
    source().playOneShot(shot);
    ASSERT_EQ(null->voices().size(), 1u);
    const auto& voice = null->voices().begin()->second;
    // The source's 0.5 times the 0.5 given to setVolumes() makes 0.25. Once the source goes back
    // to 1, the same product gives the 0.5 expected further down.
    EXPECT_FLOAT_EQ(voice.params.volume, 0.25f);
    EXPECT_FLOAT_EQ(voice.params.pitch, 2);
    // A frame without changes must leave the voice as it was started.
    frames(1);
    EXPECT_FLOAT_EQ(voice.params.volume, 0.25f);
    source().volume = 1;
    frames(1);
    EXPECT_FLOAT_EQ(voice.params.volume, 0.5f);
    // With the two frames above this makes 9 since the shot, past the 7.5 it lasts. The reference
    // held in voice must not be read after this, as the map it points into is empty.
    frames(7);  // a quarter second at pitch 2 is 7.5 frames
    EXPECT_EQ(source().oneShotCount(), 0u);
    EXPECT_TRUE(null->voices().empty());
}

TEST_F(AudioSourceTest, PlayOnStartPlaysWheneverTheSourceComesOn) {
    load({{"clip", second()}, {"playOnStart", true}});
    EXPECT_TRUE(source().isPlaying());
    frames(30);
    // Switching the object off takes effect at once, without a frame in between, and so does
    // switching it on again.
    speaker().setActive(false);
    EXPECT_FALSE(source().isPlaying());
    speaker().setActive(true);
    EXPECT_TRUE(source().isPlaying());
    // Zero and not the 0.5 s reached before: coming back on is a fresh start, not a resumed pause.
    EXPECT_DOUBLE_EQ(source().time(), 0.0);
}

TEST_F(AudioSourceTest, PlayOnStartWaitsForAnObjectThatStartsOff) {
    // The false makes the object start switched off, so playOnStart has to wait for
    // setActive(true) and not for the scene to load.
    load({{"clip", second()}, {"playOnStart", true}}, false);
    frames(10);
    EXPECT_FALSE(source().isPlaying());
    speaker().setActive(true);
    EXPECT_TRUE(source().isPlaying());
}

TEST_F(AudioSourceTest, WithoutPlayOnStartNothingSounds) {
    load({{"clip", second()}});
    frames(10);
    EXPECT_FALSE(source().isPlaying());
    EXPECT_EQ(null->started(), 0u);
}

TEST_F(AudioSourceTest, ADisabledSourceStopsAndCannotPlay) {
    // A looping clip does not end by itself, so the silence below comes from disabling the source.
    load({{"clip", second()}, {"loop", true}});
    source().play();
    frames(5);
    source().setEnabled(false);
    EXPECT_FALSE(source().isPlaying());
    EXPECT_TRUE(null->voices().empty());
    // A call on a disabled source throws nothing: it is dropped with one log line, which names the
    // object and the call.
    source().play();
    source().playOneShot(source().clip);
    frames(5);
    EXPECT_FALSE(source().isPlaying());
    EXPECT_EQ(logCount("audio: /Speaker: Play ignored: the source is disabled or switched off"), 1);
    EXPECT_EQ(logCount("audio: /Speaker: PlayOneShot ignored: the source is disabled or switched off"), 1);
    source().setEnabled(true);
    source().play();
    EXPECT_TRUE(source().isPlaying());
}

TEST_F(AudioSourceTest, ASceneDisabledSourceNeverPlays) {
    // The component's own "enabled": false wins over playOnStart, although the object itself is
    // on.
    load({{"clip", second()}, {"playOnStart", true}, {"enabled", false}});
    frames(5);
    EXPECT_FALSE(source().isPlaying());
    EXPECT_EQ(null->started(), 0u);
}

TEST_F(AudioSourceTest, PlayWithoutAClipSaysSo) {
    // No fields at all gives a source without a clip. That loads without error; the missing clip
    // is reported when something tries to play it.
    load(json::object());
    source().play();
    source().playOneShot(nullptr);
    EXPECT_FALSE(source().isPlaying());
    EXPECT_EQ(logCount("audio: /Speaker: Play ignored: the source has no clip"), 1);
    EXPECT_EQ(logCount("audio: /Speaker: PlayOneShot ignored: no clip given"), 1);
}

TEST_F(AudioSourceTest, OnEndedFiresAtTheNaturalEndOnly) {
    loadScene(json::parse(R"({ "format": "bayguard-scene/1", "name": "f", "objects": [
        { "name": "Speaker", "components": [ { "type": "AudioSource", "clip": { "tone": 300, "seconds": 0.25, "rate": 8000 },
          "playOnStart": true, "onEnded": [ { "call": "Log.Write", "arg": "jingle over" },
                                            { "target": "/Next", "call": "AudioSource.Play" } ] } ] },
        { "name": "Next", "components": [ { "type": "AudioSource", "clip": { "tone": 500, "seconds": 0.5 } } ] } ] })"));
    auto& next = *engine.scene()->find("/Next")->getComponent<engine::AudioSource>();
    // The first clip lasts 0.25 s, 15 frames, so nothing may be logged after 14. The fifteenth
    // frame ends it and runs both onEnded calls, the log line and the start of /Next.
    frames(14);
    EXPECT_EQ(logCount("jingle over"), 0);
    frames(1);
    EXPECT_EQ(logCount("jingle over"), 1);
    EXPECT_TRUE(next.isPlaying());
    frames(1);
    EXPECT_NEAR(next.time(), 1.0 / 60, 1e-9);  // started at the end of the first: no frame lost or gained
    // Ended by stop(), the clip must not run its onEnded calls. The 30 frames are twice its
    // length, so an end that came late would show as a second log line.
    source().play();
    source().stop();
    frames(30);
    EXPECT_EQ(logCount("jingle over"), 1);
}

TEST_F(AudioSourceTest, HandlersForSceneBindings) {
    // call() takes the bare handler name on the component itself; a scene binding writes the
    // component type in front, as in "AudioSource.Play" above.
    load({{"clip", second()}});
    EXPECT_TRUE(source().call("Play"));
    EXPECT_TRUE(source().isPlaying());
    EXPECT_TRUE(source().call("Pause"));
    EXPECT_TRUE(source().isPaused());
    EXPECT_TRUE(source().call("UnPause"));
    EXPECT_TRUE(source().isPlaying());
    EXPECT_TRUE(source().call("Stop"));
    EXPECT_FALSE(source().isPlaying());
}

TEST_F(AudioSourceTest, InspectReadsPlaybackAndScenesCannotSetIt) {
    load({{"clip", second()}, {"playOnStart", true}});
    frames(15);
    EXPECT_EQ(engine::inspectLine(engine, "/Speaker:AudioSource.isPlaying"), "inspect /Speaker:AudioSource.isPlaying = true");
    std::string error;
    // The time is read as a value and not as a printed line, so it can be compared with a
    // tolerance.
    auto t = engine::inspectField(engine, "/Speaker:AudioSource.time", &error);
    ASSERT_TRUE(t) << error;
    EXPECT_NEAR(t->get<double>(), 0.25, 1e-9);
    // A clip defined inline has no name to show, so inspect prints its definition.
    EXPECT_EQ(engine::inspectLine(engine, "/Speaker:AudioSource.clip"),
              "inspect /Speaker:AudioSource.clip = {\"seconds\":1.0,\"tone\":440}");
    try {
        load({{"isPlaying", true}});
        FAIL() << "a scene set isPlaying";
    } catch (const engine::DataError& e) {
        EXPECT_EQ(std::string(e.what()), "fixture.json: /objects/0/components/0/isPlaying: AudioSource.isPlaying is "
                                         "read-only: it follows from playing, a scene cannot set it");
    }
}

TEST_F(AudioSourceTest, OutOfRangeFieldsNameTheField) {
    const std::pair<json, std::string> cases[] = {
        {{{"volume", 2}}, "fixture.json: /objects/0/components/0/volume: a volume is from 0 to 1"},
        {{{"pitch", -1}}, "fixture.json: /objects/0/components/0/pitch: a pitch is from 0 to 3"},
        {{{"volume", "loud"}}, "fixture.json: /objects/0/components/0/volume: expected a number, got a string"},
    };
    for (const auto& [fields, message] : cases) {
        // The try sits inside the loop and a load that succeeds is recorded with ADD_FAILURE,
        // which does not leave the test, so the remaining cases still run.
        try {
            load(fields);
            ADD_FAILURE() << "loaded " << fields.dump();
        } catch (const engine::DataError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

TEST_F(AudioSourceTest, ANewDeviceTakesOverWhatPlays) {
    load({{"clip", second()}, {"loop", true}});
    source().play();
    frames(30);
    auto fresh = std::make_unique<engine::NullAudioDevice>();
    // Taken before the move below, after which fresh is empty and audio owns the device.
    auto* device = fresh.get();
    // Paused before the swap, so that the new device has to be told about a pause it did not see
    // happen.
    audio->setPaused(true);
    audio->setDevice(std::move(fresh));
    null = nullptr;  // gone with the old device
    ASSERT_EQ(device->voices().size(), 1u);
    // The new voice starts at the half second the old one had reached, with the loop setting
    // carried over.
    EXPECT_NEAR(device->voices().begin()->second.offset, 0.5, 1e-9);
    EXPECT_TRUE(device->voices().begin()->second.params.loop);
    EXPECT_TRUE(device->allPaused());
}

// An engine that was given no audio system makes one (with a silent device) for its
// first source.
TEST_F(AudioSourceTest, SourcesInABareEnginePlay) {
    engine::Engine bare(audio_test::quietConfig());
    // Nothing has made an audio system yet; building a scene that holds an AudioSource is what
    // adds one to the engine.
    ASSERT_EQ(bare.system<engine::Audio>(), nullptr);
    bare.switchScene(engine::buildScene(
        bare,
        {{"format", "bayguard-scene/1"},
         {"name", "f"},
         {"objects", {{{"name", "S"}, {"components", {{{"type", "AudioSource"}, {"clip", second()}, {"playOnStart", true}}}}}}}},
        "f.json"));
    ASSERT_NE(bare.system<engine::Audio>(), nullptr);
    EXPECT_TRUE(bare.scene()->find("/S")->getComponent<engine::AudioSource>()->isPlaying());
    EXPECT_NE(dynamic_cast<engine::NullAudioDevice*>(&bare.system<engine::Audio>()->device()), nullptr);
}

}  // namespace
