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
}

engine::GameObject* Patrol::player() const {
    LevelManager* lm = LevelManager::Instance();
    return lm ? lm->PlayerMain.get() : nullptr;
}

float Patrol::distanceToPlayer() const {
    engine::GameObject* p = player();
    return p ? engine::distance(transform().position(), p->transform.position()) : 0.0f;
}

bool Patrol::playerDead() const {
    Character* hub = Character::Instance();
    return hub && hub->myHealth && hub->myHealth->isDead;
}

void Patrol::setDrag(float drag) const {
    if (auto* body = getComponent<engine::RigidBody>()) body->drag = drag;
}

void Patrol::setBool(const char* name, bool value) const {
    if (anim) anim->setBool(name, value);
}

void Patrol::onPhysicsStep() {
    if (isDead || !player()) return;
    if (AIState == State::Idle) {
        AIState = State::Run;
        FindState();
        return;
    }
    if (AIState == State::Run && distanceToPlayer() < StartChaseDistance) {
        AIState = State::Chase;
        if (agent) {
            agent->stoppingDistance = AttackRange;
            agent->speed = kChaseSpeed;
        }
    }
    if (AIState == State::Chase) {
        if (distanceToPlayer() > LoseDistance) {
            if (agent) agent->stoppingDistance = 0;
            GotoNextPoint();
            AIState = State::Run;
            FindState();
            return;
        }
        float stopping = agent ? agent->stoppingDistance : AttackRange;
        if (distanceToPlayer() < stopping && !playerDead()) {
            AIState = State::Attack;
            setBool("Shoot", true);
            setDrag(kAttackDrag);
            setBool("Run", false);
        }
    }
    if (AIState == State::Attack) {
        if (distanceToPlayer() < AttackRange) {
            if (enemytype == EnemyType::Range && anim && anim->isName("Shoot")) RangeAttacks();
        } else if (distanceToPlayer() > AttackRange + kAttackSlack) {
            AIState = State::Chase;
            setBool("Shoot", false);
            setBool("Run", true);
            setDrag(kMoveDrag);
            Chase();
        }
    }
    FindState();
}

void Patrol::FindState() {
    switch (AIState) {
    case State::Retrieve: Retrieve(); break;
    case State::Chase: Chase(); break;
    case State::Run:
        if (agent && !agent->pathPending() && agent->remainingDistance() < kWaypointReached) {
            agent->speed = kPatrolSpeed;
            setBool("Walk", true);
            setBool("Run", false);
            GotoNextPoint();
        }
        break;
    default: break;
    }
}

void Patrol::GotoNextPoint() {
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

void Patrol::Chase() {
    setBool("Walk", false);
    setBool("Run", true);
    engine::GameObject* p = player();
    if (p && agent) agent->setDestination(p->transform.position());
}

void Patrol::RangeAttacks() {
    engine::GameObject* p = player();
    if (!p) return;
    transform().lookAt(p->transform.position());
    if (gun) gun->Shoot();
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
    }
    lm->OnLevelCheck();
    lm->TaskComplete();  // the banner steps on with a kill as with a delivery
}

void Patrol::Die() {
    if (died_ || isDead) return;
    died_ = true;
    if (Character* hub = Character::Instance(); hub && hub->enemyHealthSlider)
        hub->enemyHealthSlider->gameObject().setActive(false);
    if (SoundManager* sm = SoundManager::Instance()) sm->PlayEffect(sm->targetNutralized.get());
    if (auto* icon = getComponentInChildren<engine::MinimapIcon>(true)) icon->Remove();
    countForLevel(true);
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
