// The enemy's patrol, chase and attack machine, run once per physics step, and its two
// ways of dying.
#include "game/player/patrol.h"

#include <algorithm>
#include <string>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/navigation.h"
#include "engine/physics/rigid_body.h"
#include "engine/services/minimap.h"
#include "engine/ui/slider.h"
#include "game/core/tags.h"
#include "game/level/level_manager.h"
#include "game/level/sound_manager.h"
#include "game/player/character.h"
#include "game/player/gun_script.h"
#include "game/player/health.h"
#include "game/progress/game_manager.h"

void Patrol::onStart() {
    agent = getComponent<engine::NavAgent>();
    anim = getComponent<engine::Animator>();
    gun = getComponentInChildren<GunScript>(true);
    const std::string where = gameObject().path();
    if (!agent) engine().log().print("{}: Patrol: no NavAgent on the enemy; it will not move", where);
    if (!anim) engine().log().print("{}: Patrol: no Animator on the enemy; it will never fire", where);
    if (!gun && enemytype == EnemyType::Range) engine().log().print("{}: Patrol: a Range enemy without a GunScript", where);
    if (agent) {
        agent->autoBraking = false;
        if (!overridespeed) agent->speed = kPatrolSpeed;
    }
    ownHealth = getComponent<Health>();
    lastHealth_ = ownHealth ? ownHealth->CurrentHealth() : 0;
}

float Patrol::approachDistance() const {
    return std::max(0.0f, AttackRange - std::min(kApproachMargin, AttackRange * 0.25f));
}

bool Patrol::alerted() const { return engine().time().time < alertUntil_; }

void Patrol::startChase() {
    AIState = State::Chase;
    if (agent) {
        agent->stoppingDistance = approachDistance();
        agent->speed = ChaseSpeed;
    }
}

// A hit wakes a patrolling enemy and keeps it after the player for AlertTime, even when
// the shot came from beyond its chase range.
void Patrol::noticeHits() {
    if (!ownHealth) return;
    float now = ownHealth->CurrentHealth();
    bool hit = now < lastHealth_;
    lastHealth_ = now;
    if (!hit || !(AlertTime > 0)) return;
    alertUntil_ = engine().time().time + AlertTime;
    if (AIState == State::Run || AIState == State::Retrieve) {
        startChase();
        setBool(walkParam_, false);
        setBool(runParam_, true);
    }
}

engine::GameObject* Patrol::player() const {
    LevelManager* lm = LevelManager::Instance();
    return lm ? lm->PlayerMain.get() : nullptr;
}


bool Patrol::playerDead() const {
    Character* hub = Character::Instance();
    return hub && hub->myHealth && hub->myHealth->isDead;
}

void Patrol::setDrag(float drag) const {
    if (auto* body = getComponent<engine::RigidBody>()) body->drag = drag;
}

void Patrol::setBool(engine::AnimatorParam& param, bool value) {
    if (engine::Animator* a = anim.get()) a->setBool(param, value);
}

// The player's live form is looked up once a step: only the level's own update moves
// it on to another form, never anything in a robot's step.
void Patrol::onPhysicsStep() {
    engine::GameObject* p = isDead ? nullptr : player();
    if (!p) return;
    noticeHits();
    if (AIState == State::Idle) {
        AIState = State::Run;
        findState(p);
        return;
    }
    // Nothing in the step moves the robot or the player: the distance is measured once.
    const float toPlayer = engine::distance(transform().position(), p->transform.position());
    if (AIState == State::Run && toPlayer < StartChaseDistance) startChase();
    if (AIState == State::Chase) {
        if (toPlayer > LoseDistance && !alerted()) {
            if (agent) agent->stoppingDistance = 0;
            GotoNextPoint();
            AIState = State::Run;
            findState(p);
            return;
        }
        // The agent stops inside AttackRange, so the test is against the range itself:
        // an enemy that has arrived always attacks.
        // Out from behind cover, it walks on a little while the line stays clear, so that
        // turning to fire does not swing the gun back behind the corner.
        if (flanking_) clearFor_ = clearShot(*p) ? clearFor_ + static_cast<float>(engine().time().physicsStep) : 0;
        bool outOfCover = !flanking_ || clearFor_ >= kClearSeconds || toPlayer < kApproachMargin * 2;
        if (toPlayer < AttackRange && !playerDead() && outOfCover) {
            if (flanking_ && agent) agent->stoppingDistance = approachDistance();
            flanking_ = false;
            blockedFor_ = clearFor_ = 0;
            AIState = State::Attack;
            setBool(shootParam_, true);
            setDrag(kAttackDrag);
            setBool(runParam_, false);
        }
    }
    if (AIState == State::Attack) watchLineOfFire(*p);
    if (AIState == State::Attack) {
        if (toPlayer < AttackRange) {
            if (anim && anim->isName("Shoot")) {
                if (enemytype == EnemyType::Range) rangeAttack(*p);
                else meleeAttack(*p);
            }
        } else if (toPlayer > AttackRange + kAttackSlack) {
            startChase();
            setBool(shootParam_, false);
            setBool(runParam_, true);
            setDrag(kMoveDrag);
            chase(p);
        }
    }
    findState(p);
}

// The line of fire is looked along every kLineCheckSeconds, not every physics step: a
// ray through the city is not free, and cover does not change that fast.
bool Patrol::clearShot(const engine::GameObject& p) {
    lineCheckIn_ -= static_cast<float>(engine().time().physicsStep);
    if (lineCheckIn_ > 0) return lastClear_;
    lineCheckIn_ = kLineCheckSeconds;
    lastClear_ = !gun || gun->clearShotAt(p);
    return lastClear_;
}

// A ranged robot does not stand firing into a wall: once its line of fire has been
// blocked for kBlockedSeconds it chases right up to the player, and stops to attack again
// as soon as the line is clear.
void Patrol::watchLineOfFire(engine::GameObject& p) {
    if (enemytype != EnemyType::Range || !gun) return;
    if (clearShot(p)) {
        blockedFor_ = 0;
        return;
    }
    blockedFor_ += static_cast<float>(engine().time().physicsStep);
    if (blockedFor_ < kBlockedSeconds) return;
    blockedFor_ = 0;
    flanking_ = true;
    if (engine().log().wantsDebug())  // the path is built only for a sink that takes the line
        engine().log().debug("{}: no clear shot; moving out of cover", gameObject().path());
    startChase();
    if (agent) agent->stoppingDistance = 0;
    setBool(shootParam_, false);
    setBool(runParam_, true);
    setDrag(kMoveDrag);
    lastChase_.reset();
    chase(&p);
}

void Patrol::FindState() { findState(player()); }

void Patrol::findState(const engine::GameObject* p) {
    switch (AIState) {
    case State::Retrieve: Retrieve(); break;
    case State::Chase: chase(p); break;
    case State::Run:
        if (agent && !agent->pathPending() && agent->remainingDistance() < kWaypointReached) {
            agent->speed = kPatrolSpeed;
            setBool(walkParam_, true);
            setBool(runParam_, false);
            GotoNextPoint();
        }
        break;
    default: break;
    }
}

void Patrol::GotoNextPoint() {
    lastChase_.reset();
    if (points.empty()) return;
    destPoint = std::clamp(destPoint, 0, static_cast<int>(points.size()) - 1);
    engine::GameObject* p = points[static_cast<std::size_t>(destPoint)].get();
    if (!p) {
        engine().log().print("{}: Patrol: waypoint {} is gone", gameObject().path(), destPoint);
    } else if (agent) {
        agent->setDestination(p->transform.position());
    }
    destPoint = (destPoint + 1) % static_cast<int>(points.size());
}

// The agent heads for the player, or for the walkable ground nearest it when the player
// is off the mesh (on the water, in the air). It is sent again only once the player has
// moved on, not every physics step.
void Patrol::Chase() { chase(player()); }

void Patrol::chase(const engine::GameObject* p) {
    setBool(walkParam_, false);
    setBool(runParam_, true);
    if (!p || !agent) return;
    engine::Vec3 goal = p->transform.position();
    if (lastChase_ && engine::distance(goal, *lastChase_) < kChaseReplan && agent->destination) return;
    lastChase_ = goal;
    if (engine::Navigation& nav = engine::Navigation::of(engine()); nav.hasMesh())
        if (auto onMesh = nav.samplePosition(goal, kChaseReach)) goal = *onMesh;
    agent->setDestination(goal);
}

void Patrol::RangeAttacks() {
    if (engine::GameObject* p = player()) rangeAttack(*p);
}

void Patrol::rangeAttack(engine::GameObject& p) {
    transform().lookAt(p.transform.position());
    if (gun) gun->shootAt(p);
}

// A melee robot's blows: it turns to the player (upright) and strikes with its gun's
// damage and rate. It is only called within AttackRange, which is a melee robot's reach.
void Patrol::MeleeAttacks() {
    if (engine::GameObject* p = player()) meleeAttack(*p);
}

void Patrol::meleeAttack(engine::GameObject& p) {
    engine::Vec3 to = p.transform.position() - transform().position();
    to.y = 0;
    if (to.sqrLength() > 1e-6f) transform().setRotation(engine::Quat::lookRotation(to));
    if (gun) gun->shootAt(p);
}

// The level hears of a death once, whichever way it came and however often it is
// reported.
void Patrol::countForLevel(bool onCounter) {
    if (nonLevel || counted_) return;
    counted_ = true;
    LevelManager* lm = LevelManager::Instance();
    if (!lm) return;
    lm->Objectives -= 1;
    if (onCounter) {
        GameManager& gm = GameManager::Instance();
        gm.victimCounter(gm.victimCounter() + 1);
        lm->VictimCounter();  // the HUD counter shows it now, not at its next second
    }
    lm->OnLevelCheck();
    // The objective banner moves on to the next robot at the kill, as it does for a
    // rescue.
    lm->TaskComplete();
}

void Patrol::Die() {
    if (died_ || isDead) return;
    died_ = true;
    if (Character* hub = Character::Instance(); hub && hub->enemyHealthSlider)
        hub->enemyHealthSlider->gameObject().setActive(false);
    if (SoundManager* sm = SoundManager::Instance()) sm->PlayEffect(sm->targetNutralized.get());
    if (auto* icon = getComponentInChildren<engine::MinimapIcon>(true)) icon->Remove();
    countForLevel(true);
    if (deathEffect) {
        engine::GameObject& burst = engine().spawn(*deathEffect, transform().position(), transform().rotation());
        burst.setActive(true);
        engine().destroy(burst, kDeathEffectSeconds);
    }
    if (anim) anim->crossFade("Death", 0);
    if (agent) engine().destroy(*agent);
    setEnabled(false);
    if (gun) gun->setEnabled(false);
    invoke("Kill", kKillDelay);
}

void Patrol::Kill() { gameObject().setActive(false); }

void Patrol::OnHit() {
    if (isDead) return;
    health -= 100;
    if (health > 0) return;
    if (gun) engine().destroy(*gun);
    if (anim) anim->play("Death");
    if (engine::GameObject* sound = engine().find("DeathSound"))
        if (auto* source = sound->getComponent<engine::AudioSource>()) source->play();
    countForLevel(false);
    engine().destroy(gameObject(), kBlowDestroyDelay);
    isDead = true;
    engine().destroy(*this);
}

void Patrol::onTriggerEnter(const engine::Collision& other) {
    if (!other.other || other.other->tag != tags::Weapon) return;
    engine::GameObject* parent = other.other->parent();
    if (parent && parent->tag == tags::Enemy) return;
    if (health >= 0) OnHit();
}
