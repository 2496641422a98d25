#!/usr/bin/env python3
"""Scene JSON of the level's enemy robots and of the player's weapon, for the level
generator to place.

enemy() gives one ready robot: body and collider, the enemy animation on its joints, a
navigation agent, its health, the patrol, the gun with muzzle flash, hit effect and shot
sound, the auto-aim marker and its minimap icon. player_weapon() gives the hit-scan gun
to hang under the robot form of the player hub.

Run directly, it prints one enemy and one weapon, so the shape can be checked by eye.
"""
import json

ENEMY_RED, DARK, VISOR = "#b8322a", "#263238", "#ffb000"


def _part(name, pos, size, color, mesh="box"):
    return {"name": name, "position": list(pos), "scale": list(size),
            "components": [{"type": "MeshRenderer", "mesh": mesh, "material": {"color": color}}]}


def _joint(name, pos, children):
    return {"name": name, "position": list(pos), "children": children}


def _model():
    # The joints carry the names the enemy animation turns ("body", arms and legs).
    return [
        _joint("body", (0, 1.0, 0), [
            _part("Torso", (0, 0.45, 0), (0.9, 0.8, 0.5), ENEMY_RED),
            _part("Head", (0, 1.1, 0), (0.5, 0.42, 0.45), ENEMY_RED),
            _part("Visor", (0, 1.12, 0.23), (0.4, 0.12, 0.03), VISOR),
            _joint("leftArm", (-0.6, 0.8, 0), [_part("Arm", (0, -0.35, 0), (0.22, 0.75, 0.22), ENEMY_RED)]),
            _joint("rightArm", (0.6, 0.8, 0), [_part("Arm", (0, -0.35, 0), (0.22, 0.75, 0.22), ENEMY_RED)])]),
        _joint("leftLeg", (-0.22, 1.0, 0), [_part("Leg", (0, -0.5, 0), (0.3, 1.0, 0.32), DARK)]),
        _joint("rightLeg", (0.22, 1.0, 0), [_part("Leg", (0, -0.5, 0), (0.3, 1.0, 0.32), DARK)]),
    ]


def _gun(damage, fire_rate, gun_range):
    # The muzzle stands in front of the body and a little above the waist: shots start
    # one unit above it, clear of the enemy's own collider.
    return {"name": "Gun", "position": [0.6, 1.1, 0.7], "components": [
        {"type": "AudioSource", "volume": 0.6},
        {"type": "GunScript", "Damage": damage, "Range": gun_range, "FireRate": fire_rate,
         "MuzzleFlash": "./Muzzle", "Impact": "./Impact", "FireSound": {"tone": 180, "seconds": 0.08}}],
        "children": [
            {"name": "Muzzle", "components": [
                {"type": "ParticleEffect", "burst": 6, "rate": 0, "duration": 0.1, "startSpeed": 6,
                 "startLifetime": 0.08, "startSize": 0.25, "spread": 20, "color": "#ffe08a"}]},
            # A template for the hit effect: copies are switched on where shots land.
            {"name": "Impact", "active": False, "components": [
                {"type": "ParticleEffect", "burst": 10, "rate": 0, "duration": 0.2, "startSpeed": 2,
                 "startLifetime": 0.4, "startSize": 0.2, "spread": 60, "color": "#ff7a30",
                 "playOnStart": True}]}]}


def enemy(name, position, points=(), enemytype="Range", chase=15.0, lose=25.0, attack=8.0,
          health=100, damage=1.0, fire_rate=1.0, gun_range=100.0, start_state="Idle",
          non_level=False, override_speed=False, rotation=None):
    """One enemy robot at `position` (its feet), walking the loop of waypoint paths
    `points`."""
    o = {"name": name, "tag": "Enemy", "position": list(position), "components": [
        # Moved by its agent, not by forces: the body is kinematic so it still blocks
        # the player and is found by shots.
        {"type": "RigidBody", "isKinematic": True, "useGravity": False, "drag": 0.05},
        {"type": "CapsuleCollider", "center": [0, 1, 0], "radius": 0.45, "height": 2},
        {"type": "Animator", "graph": "anim/enemy", "bindJoints": True},
        {"type": "NavAgent", "radius": 0.45, "height": 2, "acceleration": 12, "angularSpeed": 360},
        {"type": "Health", "startingHealth": health},
        {"type": "AIRobotCharacter"},
        {"type": "Patrol", "points": list(points), "StartChaseDistance": chase, "LoseDistance": lose,
         "AttackRange": attack, "enemytype": enemytype, "AIState": start_state,
         "overridespeed": override_speed, "nonLevel": non_level},
        {"type": "MinimapIcon", "color": ENEMY_RED, "size": 14}],
        "children": _model() + [_gun(damage, fire_rate, gun_range)]}
    if rotation:
        o["rotation"] = list(rotation)
    return o


def player_weapon(power=25.0, fire_rate=0.2, position=(0.25, 1.2, 0.6)):
    """The player's gun, a child of the robot form (any form below the hub). It sits
    in front of the robot's collider, so its own shots never stop on the robot."""
    return {"name": "Weapon", "position": list(position), "components": [
        {"type": "Weapon", "power": power, "fireRate": fire_rate, "shootEffect": "./Shot"}],
        "children": [{"name": "Shot", "components": [
            {"type": "ParticleEffect", "burst": 8, "rate": 0, "duration": 0.1, "startSpeed": 40,
             "startLifetime": 0.5, "startSize": 0.2, "spread": 2, "color": "#7fe8ff"}]}]}


if __name__ == "__main__":
    print(json.dumps({"enemy": enemy("Enemy1", (10, 0, 5), ["/Waypoints/A", "/Waypoints/B"]),
                      "weapon": player_weapon()}, indent=1))
