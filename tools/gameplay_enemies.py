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


def _model(color=ENEMY_RED):
    # The joints carry the names the enemy animation turns ("body", arms and legs).
    return [
        _joint("body", (0, 1.0, 0), [
            _part("Torso", (0, 0.45, 0), (0.9, 0.8, 0.5), color),
            _part("Head", (0, 1.1, 0), (0.5, 0.42, 0.45), color),
            _part("Visor", (0, 1.12, 0.23), (0.4, 0.12, 0.03), VISOR),
            _joint("leftArm", (-0.6, 0.8, 0), [_part("Arm", (0, -0.35, 0), (0.22, 0.75, 0.22), color)]),
            _joint("rightArm", (0.6, 0.8, 0), [_part("Arm", (0, -0.35, 0), (0.22, 0.75, 0.22), color)])]),
        _joint("leftLeg", (-0.22, 1.0, 0), [_part("Leg", (0, -0.5, 0), (0.3, 1.0, 0.32), DARK)]),
        _joint("rightLeg", (0.22, 1.0, 0), [_part("Leg", (0, -0.5, 0), (0.3, 1.0, 0.32), DARK)]),
    ]


# The gunners' aim: it settles on a moving form AIM_LAG seconds behind and leads it by
# LEAD seconds of its velocity, so it falls (AIM_LAG - LEAD) x speed behind: a jet ski
# that sits still is hit, one at full throttle mostly missed, one that weaves more so.
AIM_LAG, LEAD = 0.45, 0.2


def _gun(damage, fire_rate, gun_range):
    # The muzzle stands in front of the body and a little above the waist: shots start
    # one unit above it, clear of the enemy's own collider.
    return {"name": "Gun", "position": [0.6, 1.1, 0.7], "components": [
        {"type": "AudioSource", "volume": 0.6},
        {"type": "GunScript", "Damage": damage, "Range": gun_range, "FireRate": fire_rate,
         "AimLag": AIM_LAG, "Lead": LEAD, "MuzzleFlash": "./Muzzle", "Impact": "./Impact", "FireSound": {"tone": 180, "seconds": 0.08}}],
        "children": [
            {"name": "Muzzle", "components": [
                {"type": "ParticleEffect", "burst": 6, "rate": 0, "duration": 0.1, "startSpeed": 6,
                 "startLifetime": 0.08, "startSize": 0.25, "spread": 20, "color": "#ffe08a"}]},
            # A template for the hit effect: copies are switched on where shots land.
            {"name": "Impact", "active": False, "components": [
                {"type": "ParticleEffect", "burst": 10, "rate": 0, "duration": 0.2, "startSpeed": 2,
                 "startLifetime": 0.4, "startSize": 0.2, "spread": 60, "color": "#ff7a30",
                 "playOnStart": True}]}]}


def _health_bar():
    # Over the head; shown while the player's aim holds this robot or just after a hit.
    # The fill sits on the camera's side of the backing.
    return {"name": "HealthBar", "position": [0, 2.8, 0], "components": [
        {"type": "EnemyHealthBar", "back": "./Back", "fill": "./Fill", "showSeconds": 2.5}], "children": [
        _part("Back", (0, 0, 0), (1.2, 0.16, 0.04), "#1b1b1b"),
        _part("Fill", (0, 0, -0.04), (1.1, 0.1, 0.04), "#ff4030")]}


def _death_burst():
    # A template, copied where the robot dies: sparks and falling dark parts.
    spark = {"type": "ParticleEffect", "burst": 60, "rate": 0, "duration": 0.2, "startSpeed": 8, "startLifetime": 0.8,
             "startSize": 0.3, "spread": 80, "color": "#ffc040", "gravityModifier": 1, "playOnStart": True}
    parts = {"type": "ParticleEffect", "burst": 16, "rate": 0, "duration": 0.2, "startSpeed": 5, "startLifetime": 1.4,
             "startSize": 0.55, "spread": 60, "color": "#2b2f33", "gravityModifier": 2, "playOnStart": True}
    return {"name": "DeathBurst", "active": False, "children": [
        {"name": "Sparks", "position": [0, 1.4, 0], "rotation": [-90, 0, 0], "components": [spark]},
        {"name": "Parts", "position": [0, 1.6, 0], "rotation": [-90, 0, 0], "components": [parts]}]}


def enemy(name, position, points=(), enemytype="Range", chase=15.0, lose=25.0, attack=8.0,
          health=100, damage=1.0, fire_rate=1.0, gun_range=100.0, start_state="Idle",
          non_level=False, override_speed=False, rotation=None, speed=None, chase_speed=5.0,
          alert=8.0, color=None):
    """One enemy robot at `position` (its feet), walking the loop of waypoint paths
    `points`. `speed` is its patrol speed when `override_speed` is set."""
    o = {"name": name, "tag": "Enemy", "position": list(position), "components": [
        # Moved by its agent, not by forces: the body is kinematic so it still blocks
        # the player and is found by shots.
        {"type": "RigidBody", "isKinematic": True, "useGravity": False, "drag": 0.05},
        {"type": "CapsuleCollider", "center": [0, 1, 0], "radius": 0.45, "height": 2},
        {"type": "Animator", "graph": "anim/enemy", "bindJoints": True},
        {"type": "NavAgent", "radius": 0.45, "height": 2, "acceleration": 12, "angularSpeed": 360,
         **({"speed": speed} if speed is not None else {})},
        {"type": "Health", "startingHealth": health},
        {"type": "AIRobotCharacter"},
        {"type": "Patrol", "points": list(points), "StartChaseDistance": chase, "LoseDistance": lose,
         "AttackRange": attack, "enemytype": enemytype, "AIState": start_state,
         "overridespeed": override_speed, "nonLevel": non_level, "ChaseSpeed": chase_speed, "AlertTime": alert,
         "deathEffect": "./DeathBurst"},
        {"type": "MinimapIcon", "color": ENEMY_RED, "size": 14}],
        "children": _model(color or ENEMY_RED) + [_gun(damage, fire_rate, gun_range), _health_bar(), _death_burst()]}
    if rotation:
        o["rotation"] = list(rotation)
    return o


def player_weapon(power=25.0, fire_rate=0.2, position=(0.25, 1.2, 0.6), hit_marker=None):
    """The player's gun, a child of the robot form (any form below the hub). It sits
    in front of the robot's collider, so its own shots never stop on the robot.
    `hit_marker` is the crosshair's mark for a shot that hurts, if the scene has one."""
    weapon = {"type": "Weapon", "power": power, "fireRate": fire_rate, "shootEffect": "./Shot",
              "muzzleFlash": "./Flash", "impact": "./Impact"}
    if hit_marker:
        weapon["hitMarker"] = hit_marker
    return {"name": "Weapon", "position": list(position), "components": [weapon],
        "children": [
            # The tracer: a tight stream of bright bolts, cut off where the shot lands.
            {"name": "Shot", "components": [
                {"type": "ParticleEffect", "burst": 16, "rate": 0, "duration": 0.1, "startSpeed": 40,
                 "startLifetime": 0.5, "startSize": 0.45, "spread": 1.2, "color": "#d8fcff"}]},
            {"name": "Flash", "components": [
                {"type": "ParticleEffect", "burst": 10, "rate": 0, "duration": 0.05, "startSpeed": 3,
                 "startLifetime": 0.07, "startSize": 0.45, "spread": 45, "color": "#fff1a8"}]},
            # A template: copied where a shot lands.
            {"name": "Impact", "active": False, "components": [
                {"type": "ParticleEffect", "burst": 14, "rate": 0, "duration": 0.1, "startSpeed": 5,
                 "startLifetime": 0.35, "startSize": 0.16, "spread": 70, "color": "#ffd36b",
                 "gravityModifier": 1, "playOnStart": True}]}]}


STRETCH = {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "pos": [0, 0], "size": [0, 0]}


def enemy_pointer():
    """The HUD's pointer to the robot the aim would take next, for the level's HUD:
    shown on the screen's edge towards it while nothing is locked."""
    return {"name": "EnemyPointer", "rect": STRETCH, "components": [
        {"type": "EnemyPointer", "marker": "./Marker", "label": "./Marker/Text", "margin": 70,
         "frame": [190, 150]}], "children": [
        {"name": "Marker", "active": False, "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0.5, 0.5], "pos": [640, 360], "size": [120, 44]},
         "components": [{"type": "Image", "color": "#b8322acc", "raycastTarget": False}], "children": [
            {"name": "Text", "rect": STRETCH,
             "components": [{"type": "Text", "text": "", "fontSize": 28, "color": "#ffffff", "align": "center"}]}]}]}


# ---- the combat levels' line-ups -----------------------------------------------------
# Every number that makes a fight lives here. The player lands on the quay (the old
# town's south edge, z 45) from the combat spawn in the water just off it; the robots
# wait on the open ground behind it and among the first row of blocks (z 64-76).
#
#   scout:   patrols wide and fast along the quay, notices from afar, fires light shots.
#   gunner:  holds a corner of a block, slow to move, long reach and heavy shots.
#   brawler: fast melee robot from the back streets: closes in and strikes hard.
# chase/lose/attack: StartChaseDistance/LoseDistance/AttackRange; alert: seconds a hit
# from afar keeps it on the player; speed: patrol speed (overridespeed).
KINDS = {
    "scout": dict(enemytype="Range", chase=30.0, lose=45.0, attack=20.0, health=60, damage=3.0, fire_rate=1.5,
                  gun_range=60.0, override_speed=True, speed=4.0, chase_speed=6.0, alert=10.0, color="#d4762a"),
    "gunner": dict(enemytype="Range", chase=34.0, lose=50.0, attack=28.0, health=120, damage=7.0, fire_rate=1.0,
                   gun_range=80.0, override_speed=True, speed=1.5, chase_speed=3.0, alert=12.0, color="#b8322a"),
    "brawler": dict(enemytype="Melee", chase=30.0, lose=40.0, attack=2.4, health=80, damage=9.0, fire_rate=1.2,
                    gun_range=4.0, override_speed=True, speed=3.0, chase_speed=8.5, alert=10.0, color="#7d2ab8"),
}

COMBAT_SPAWN = (0, 0, 38)

# Level number: the robots, each (kind, position, route). A route is a list of points
# walked in a loop; an empty route holds its ground.
LINEUPS = {
    3: [("scout", (-14, 0, 54), [(-30, 0, 52), (20, 0, 52)]),
        ("gunner", (11, 0, 62), [])],
    5: [("scout", (-20, 0, 53), [(-35, 0, 52), (25, 0, 56)]),
        ("gunner", (11, 0, 62), []),
        ("brawler", (0, 0, 88), [(-8, 0, 88), (8, 0, 92)])],
    7: [("scout", (-20, 0, 52), [(-40, 0, 52), (30, 0, 54)]),
        ("scout", (25, 0, 58), [(40, 0, 58), (-20, 0, 60)]),
        ("gunner", (11, 0, 63), []),
        ("brawler", (-36, 0, 90), [(-36, 0, 84), (-6, 0, 92)])],
    9: [("scout", (0, 0, 54), [(-35, 0, 52), (35, 0, 52)]),
        ("gunner", (11, 0, 62), []),
        ("gunner", (-27, 0, 63), []),
        ("brawler", (0, 0, 90), [(-6, 0, 86), (6, 0, 94)]),
        ("brawler", (36, 0, 95), [(36, 0, 86), (8, 0, 96)])],
    11: [("scout", (-25, 0, 52), [(-45, 0, 52), (25, 0, 54)]),
         ("scout", (30, 0, 57), [(45, 0, 57), (-15, 0, 60)]),
         ("gunner", (11, 0, 62), []),
         ("gunner", (-30, 0, 64), []),
         ("brawler", (-36, 0, 90), [(-36, 0, 84), (-6, 0, 92)]),
         ("brawler", (36, 0, 90), [(36, 0, 84), (6, 0, 88)])],
    # Mixed levels: the robots stand between the player and the civilians on land.
    13: [("scout", (-20, 0, 53), [(-35, 0, 52), (25, 0, 56)]),
         ("gunner", (11, 0, 62), [])],
    15: [("scout", (-25, 0, 52), [(-45, 0, 52), (25, 0, 54)]),
         ("gunner", (11, 0, 62), []),
         ("brawler", (0, 0, 88), [(-8, 0, 88), (8, 0, 92)])],
}


def combat_content(n, objective, here):
    """Level n's robots and their routes, as children of the level's content `here`.
    The line-up must hold `objective` robots: each one counts for the level."""
    lineup = LINEUPS[n]
    if len(lineup) != objective:
        raise SystemExit(f"level {n}: {len(lineup)} robots in its line-up but an objective of {objective}")
    things = []
    for i, (kind, pos, route) in enumerate(lineup, 1):
        names = [f"P{k}" for k in range(len(route))]
        things.append({"name": f"Route{i}", "children": [{"name": k, "position": list(p)} for k, p in zip(names, route)]})
        # Facing the quay, where the player comes from.
        things.append(enemy(f"Enemy{i}", pos, [f"{here}/Route{i}/{k}" for k in names], rotation=(0, 180, 0),
                            **KINDS[kind]))
    return things


if __name__ == "__main__":
    print(json.dumps({"enemy": enemy("Enemy1", (10, 0, 5), ["/Waypoints/A", "/Waypoints/B"]),
                      "weapon": player_weapon()}, indent=1))
