// The bonus ride's way in, its timing, its best time and its result panel.
#include "game/vehicles/bike_race.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "engine/ui/text.h"
#include "game/vehicles/bike_killable.h"

// Times one ride between two trigger lines and keeps the best time. RaceLine filters what touches
// it and calls Crossed, which moves the state from Waiting to Riding to Finished; onUpdate can end
// the ride as Crashed instead. The state picks which times elapsed() reads, so both must be set
// before it is asked. Either ending shows its result through finish(), and riding again reloads
// the scene.
void BonusRide::Ride() {
    engine().setTimeScale(1);
    engine::SceneManager::of(engine()).loadFile(engine().config().contentDir / track);
}

std::string BikeRace::formatTime(int hundredths) {
    // 6542 gives 1:05.42: 6542 / 6000 is 1 minute, 65 % 60 is 5 seconds, and 42 hundredths remain.
    return fmt::format("{}:{:02}.{:02}", hundredths / 6000, hundredths / 100 % 60, hundredths % 100);
}

int BikeRace::storedBest() const { return engine().store().getInt(kBestKey, 0); }

void BikeRace::onStart() {
    if (!bike) engine().log().print("BikeRace on {}: no bike to time", gameObject().path());
    if (finishPanel) finishPanel->setActive(false);
    const int best = storedBest();
    if (bestText) bestText->text = best > 0 ? "Best " + formatTime(best) : "Best --:--.--";
    if (timerText) timerText->text = formatTime(0);
}

double BikeRace::elapsed() const {
    switch (state_) {
        case State::Waiting: return 0;
        case State::Riding: return engine().time().time - startedAt_;
        default: return endedAt_ - startedAt_;
    }
}

void BikeRace::onUpdate() {
    // A crash ends the ride even before the start line is crossed; once the state is Finished, a
    // later crash changes nothing.
    if (state_ == State::Riding || state_ == State::Waiting) {
        auto* motorbike = bike ? bike->getComponent<KillableMotorbike>() : nullptr;
        if (motorbike && (motorbike->crash || motorbike->dead())) {
            endedAt_ = engine().time().time;
            state_ = State::Crashed;
            finish("Crashed!");
            return;
        }
    }
    if (timerText && state_ == State::Riding)
        timerText->text = formatTime(static_cast<int>(std::lround(elapsed() * 100)));
}

void BikeRace::Crossed(bool finishLine) {
    if (!finishLine && state_ == State::Waiting) {
        state_ = State::Riding;
        startedAt_ = engine().time().time;
        engine().log().print("bike race: started");
        return;
    }
    // The finish line counts only while riding, so reaching it before the start line, or crossing
    // it twice, does nothing.
    if (!finishLine || state_ != State::Riding) return;
    endedAt_ = engine().time().time;
    state_ = State::Finished;
    // The state is already Finished here, so elapsed() measures to the fixed endedAt_.
    const int time = static_cast<int>(std::lround(elapsed() * 100));
    const int best = storedBest();
    engine().log().print("bike race: finished in {}", formatTime(time));
    if (timerText) timerText->text = formatTime(time);
    // An equal time is not a new best; a stored 0 means none yet, so the first finish is kept.
    if (best <= 0 || time < best) {
        engine().store().setInt(kBestKey, time);
        if (bestText) bestText->text = "Best " + formatTime(time);
        finish("New best!  " + formatTime(time));
    } else {
        finish("Finished  " + formatTime(time) + "   (best " + formatTime(best) + ")");
    }
}

void BikeRace::finish(const std::string& headline) {
    if (finishText) finishText->text = headline;
    if (finishPanel) finishPanel->setActive(true);
}

void BikeRace::RideAgain() {
    engine::SceneManager::of(engine()).reload();
}

void BikeRace::MainMenu() {
    engine().setTimeScale(1);
    engine::SceneManager::of(engine()).load(1);
}

void RaceLine::onTriggerEnter(const engine::Collision& other) {
    if (!race || !other.other || !race->bike) return;
    const engine::GameObject* o = other.other;
    // The collider may sit on the bike or on a direct child of it; deeper descendants and other
    // objects are ignored.
    if (o != race->bike.get() && o->parent() != race->bike.get()) return;
    race->Crossed(finish);
}
