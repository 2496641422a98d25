// Hit points of the player hub or of an enemy robot. When they run out, the first
// killable component on the object or its active descendants is told to die, once.
#pragma once

#include "engine/core/component.h"
#include "game/core/damage.h"

class Health : public engine::Component, public IDamageable {
public:
    float startingHealth = 100;
    bool isDead = false;

    [[nodiscard]] float CurrentHealth() const override { return currentHealth; }
    void TakeDamage(float damageAmount) override;

protected:
    void onStart() override { currentHealth = startingHealth; }

private:
    void Die();
    [[nodiscard]] bool isPlayer() const;
    float currentHealth = 100;
};
