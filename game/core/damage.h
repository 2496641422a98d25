// The two interfaces that carry all damage: something that can be hurt, and something
// that reacts to dying.
#pragma once

class IDamageable {
public:
    virtual ~IDamageable() = default;
    [[nodiscard]] virtual float CurrentHealth() const = 0;
    virtual void TakeDamage(float damageAmount) = 0;
};

class IKillable {
public:
    virtual ~IKillable() = default;
    virtual void Die() = 0;
};
