// An enemy robot's patrol: walks its waypoint loop, chases the player's live form when it
// comes close, stands and fires when in attack range, and reports its death to the level.
#pragma once

#include <optional>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/core/damage.h"

namespace engine {
class NavAgent;
}  // namespace engine

class GunScript;
class Health;

class Patrol : public engine::Component, public IKillable {
public:
    enum class EnemyType { Melee = 0, Range = 1 };
    enum class State { Idle = 0, walk = 1, Run = 2, Attack = 3, Die = 4, Chase = 5, Retrieve = 6 };

    static constexpr float kPatrolSpeed = 2.5f;
    static constexpr float kChaseSpeed = 5.0f;     // ChaseSpeed's default
    // A chasing agent stops this much inside AttackRange (a quarter of it at most), so
    // that where it arrives is inside the range the attack test needs.
    static constexpr float kApproachMargin = 1.0f;
    static constexpr float kAttackDrag = 5.0f;
    static constexpr float kMoveDrag = 0.05f;
    static constexpr float kAttackSlack = 1.0f;   // beyond AttackRange by this, the chase resumes
    static constexpr float kWaypointReached = 0.5f;
    static constexpr float kChaseReplan = 0.5f;  // the player moved this far: chase afresh
    static constexpr float kChaseReach = 20.0f;  // off the mesh, head for ground this near it
    static constexpr double kKillDelay = 2.0;     // deactivation after an ordinary death
    static constexpr double kBlowDestroyDelay = 5.0;
    static constexpr double kDeathEffectSeconds = 3.0;
    // A ranged robot in attack whose shots have met a wall this long walks out from
    // behind it, up to the player, until it has a clear shot again.
    static constexpr float kBlockedSeconds = 1.5f;
    static constexpr float kClearSeconds = 0.4f;  // clear this long: it stops to attack
    static constexpr float kLineCheckSeconds = 0.1f;

    std::vector<engine::Ref<engine::GameObject>> points;
    int destPoint = 0;
    float StartChaseDistance = 0;
    float LoseDistance = 0;
    float AttackRange = 0;
    int health = 100;
    engine::Color RayColor = engine::Color::white();
    EnemyType enemytype = EnemyType::Melee;
    State AIState = State::Idle;
    bool overridespeed = false;
    bool nonLevel = false;
    float ChaseSpeed = kChaseSpeed;  // agent speed while chasing
    // Seconds a hit keeps the enemy on the player's heels, however far away the shot
    // came from; 0: a hit from beyond LoseDistance is forgotten at once.
    float AlertTime = 8;
    // Designer-set template, optional: shown where the enemy dies (sparks, falling parts).
    engine::Ref<engine::GameObject> deathEffect;

    void Die() override;
    void FindState();
    void Chase();
    void Retrieve() { GotoNextPoint(); }
    void MeleeAttacks();
    void RangeAttacks();
    void OnHit();
    void Kill();
    void GotoNextPoint();

    // For tests and inspection.
    [[nodiscard]] bool dead() const { return isDead; }
    [[nodiscard]] engine::NavAgent* navAgent() const { return agent.get(); }
    // Where a chasing agent stops: inside AttackRange, so arriving means attacking.
    [[nodiscard]] float approachDistance() const;
    [[nodiscard]] bool alerted() const;
    // Walking out from behind cover to get a clear shot.
    [[nodiscard]] bool flanking() const { return flanking_; }

protected:
    void onStart() override;
    void onPhysicsStep() override;
    void onTriggerEnter(const engine::Collision& other) override;

private:
    [[nodiscard]] engine::GameObject* player() const;
    [[nodiscard]] bool playerDead() const;
    void setDrag(float drag) const;
    void setBool(engine::AnimatorParam& param, bool value);
    void countForLevel(bool onCounter);
    void startChase();
    void noticeHits();
    // The step's parts, given the player's live form the step looked up.
    void findState(const engine::GameObject* p);
    void chase(const engine::GameObject* p);
    void rangeAttack(engine::GameObject& p);
    void meleeAttack(engine::GameObject& p);
    [[nodiscard]] bool clearShot(const engine::GameObject& p);
    void watchLineOfFire(engine::GameObject& p);

    engine::Ref<engine::NavAgent> agent;
    engine::Ref<engine::Animator> anim;
    // The machine's parameters, set every step while chasing: found once, not by name.
    engine::AnimatorParam walkParam_{"Walk"}, runParam_{"Run"}, shootParam_{"Shoot"};
    engine::Ref<GunScript> gun;
    bool isDead = false;
    bool counted_ = false;  // the level heard of this death already
    bool died_ = false;     // the ordinary death ran
    engine::Ref<Health> ownHealth;
    float lastHealth_ = 0;      // own hit points at the last physics step
    double alertUntil_ = -1;    // game clock; a hit keeps the chase on until then
    std::optional<engine::Vec3> lastChase_;  // where the player was when last chased
    float blockedFor_ = 0;   // seconds in attack with the line of fire blocked
    float clearFor_ = 0;     // seconds of a clear line while flanking
    float lineCheckIn_ = 0;  // seconds to the next look along the line of fire
    bool lastClear_ = true;
    bool flanking_ = false;  // chasing right up to the player for a clear shot
};
