// The fall guard under the level: the live form below the floor goes back to the spawn.
#include "game/player/world_floor.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/rigid_body.h"
#include "game/level/level_manager.h"
#include "game/progress/game_manager.h"

// Checks the live form's height every frame and, once it is below the floor, moves it to the
// current level's spawn point. Without a level, a live form or a drop below the floor it does
// nothing.
void WorldFloor::onUpdate() {
    LevelManager* level = LevelManager::Instance();
    engine::GameObject* form = level ? level->PlayerMain.get() : nullptr;
    if (!form || !(form->transform.position().y < floorHeight)) return;
    // CurrentLevel counts from 1 and Levels from 0, so level 3 reads index 2; the bounds test
    // below covers a number with no entry.
    int i = GameManager::Instance().CurrentLevel - 1;
    engine::GameObject* spawn = nullptr;
    if (i >= 0 && i < static_cast<int>(level->Levels.size())) spawn = level->Levels[static_cast<std::size_t>(i)].SpawnPoint.get();
    engine::Vec3 from = form->transform.position();
    // The form stays where it is and is not counted, so this line is logged again each frame while
    // it remains below.
    if (!spawn) {
        engine().log().print("world: {} fell below the world at ({:.1f}, {:.1f}, {:.1f}) and level {} has no spawn point "
                             "to put it back at", form->path(), from.x, from.y, from.z, i + 1);
        return;
    }
    form->transform.setPosition(spawn->transform.position());
    form->transform.setRotation(spawn->transform.rotation());
    // Moving the transform leaves the body's speed alone; without this the form would arrive still
    // falling.
    if (auto* body = form->getComponent<engine::RigidBody>()) {
        body->setVelocity({});
        body->setAngularVelocity({});
    }
    ++putBack_;
    engine().log().print("world: {} fell below the world at ({:.1f}, {:.1f}, {:.1f}); put back at {}", form->path(), from.x,
                         from.y, from.z, spawn->path());
}
