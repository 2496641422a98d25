#!/usr/bin/env python3
"""Writes the combat test scenes from the same enemy and weapon shapes the level scene
uses (tools/gameplay_enemies.py): a flat arena with one level to win by killing its
robots, the player's robot with its weapon, waypoints, a car and the sound objects.

Run it after changing the enemy shape; the tests read the written files.
"""
import json
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent.parent.parent / "tools"))
import gameplay_enemies as ge  # noqa: E402


def level_manager(objective):
    return {"name": "Level", "tag": "GameController", "components": [
        {"type": "LevelManager", "StartLevel": 1, "PlayerMain": "/Player/Robot",
         "Game_Elements": {"LevelComplete": "/Canvas/LevelComplete", "FinalComplete": "/Canvas/FinalComplete",
                           "LevelFailed": "/Canvas/LevelFailed", "Instruction_Panel": "/Canvas/Instruction",
                           "LoadingScreen": "/Canvas/Loading", "Timer": "/Canvas/Timer",
                           "Timer_txt": "/Canvas/Timer/Text", "InstructionText": "/Canvas/Instruction/Text"},
         "SFX_Elements": {"FXAudioSource": "/Audio/FX",
                          "LevelCompleteSFX": {"tone": 880, "seconds": 0.5},
                          "LevelFailedSFX": {"tone": 220, "seconds": 0.5}},
         "Levels": [{"LevelObject": "/Levels/L1", "SpawnPoint": "/Spawns/L1", "Objective": objective,
                     "Instruction": "Stop the robots", "objectiveDescription": ["Robot"] * objective,
                     "isRescueLevel": False}],
         "victimCounterTxt": ["/Canvas/Done", "/Canvas/Total"],
         "instructionBanner": "/Canvas/Banner", "bannerInstruction": "/Canvas/Banner"}]}


def player():
    robot = {"name": "Robot", "tag": "Player", "components": [
        {"type": "RigidBody", "isKinematic": True, "useGravity": False},
        {"type": "CapsuleCollider", "center": [0, 1, 0], "radius": 0.45, "height": 2},
        {"type": "TPSController"}],
        "children": [ge.player_weapon(power=25, fire_rate=0.2)]}
    hub = {"type": "Character", "controllers": ["./Robot"], "myHealth": "/Player",
           "enemyHealthSlider": "/Canvas/EnemyHealth", "healthSlider": "/Canvas/Health"}
    return {"name": "Player", "components": [hub, {"type": "Health", "startingHealth": 100}], "children": [robot]}


def canvas():
    def t(name):
        return {"name": name, "components": [{"type": "Text"}]}
    return {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        t("Done"), t("Total"), {"name": "Banner", "active": False, "components": [{"type": "Text"}]},
        {"name": "Timer", "active": False, "children": [t("Text")]},
        {"name": "EnemyHealth", "components": [{"type": "Slider", "maxValue": 100}]},
        {"name": "Health", "components": [{"type": "Slider", "maxValue": 100}]},
        {"name": "Instruction", "active": False, "rect": {"size": [600, 300]}, "components": [{"type": "Image"}],
         "children": [t("Text"), {"name": "Close", "rect": {"pos": [0, -100], "size": [200, 80]}, "components": [
             {"type": "Image"},
             {"type": "Button", "onClick": [{"target": "/Level", "call": "LevelManager.HideInstruction"}]}]}]},
        {"name": "LevelComplete", "active": False}, {"name": "FinalComplete", "active": False},
        {"name": "LevelFailed", "active": False}, {"name": "Loading", "active": False}]}


def common(objective, enemies, extra=()):
    return {"format": "bayguard-scene/1", "name": "CombatArena", "objects": [
        level_manager(objective), player(),
        {"name": "Sounds", "components": [
            {"type": "SoundManager", "fireSound": "./Fire", "targetNutralized": "./Neutralized"}],
         "children": [{"name": "Fire", "components": [{"type": "AudioSource", "clip": {"tone": 300, "seconds": 0.05}}]},
                      {"name": "Neutralized", "components": [{"type": "AudioSource", "clip": {"tone": 500, "seconds": 0.2}}]}]},
        {"name": "DeathSound", "components": [{"type": "AudioSource", "clip": {"tone": 120, "seconds": 0.3}}]},
        {"name": "Audio", "children": [{"name": "FX", "components": [{"type": "AudioSource"}]}]},
        {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [80, 1, 80]}]},
        {"name": "Spawns", "children": [{"name": "L1", "position": [0, 0, 0]}]},
        {"name": "Levels", "children": [{"name": "L1", "active": False, "children": list(enemies)}]},
        canvas()] + list(extra)}


def arena():
    # Three waypoints for the patrol, far from the player at the origin; a second robot
    # out of reach that counts for nothing; a car to catch stray shots. Two objectives,
    # so one death does not end the level (and freeze its clock).
    waypoints = {"name": "Waypoints", "children": [
        {"name": "A", "position": [20, 0, 20]}, {"name": "B", "position": [26, 0, 20]},
        {"name": "C", "position": [26, 0, 26]}]}
    car = {"name": "Car", "tag": "Car", "position": [-20, 1.5, 0],
           "components": [{"type": "BoxCollider", "size": [6, 3, 8]}]}
    # Blows: a loose weapon collider, and one held by an enemy (which never hurts enemies).
    blade = {"name": "Blade", "tag": "Weapon", "position": [0, 1, -30], "components": [
        {"type": "RigidBody", "isKinematic": True, "useGravity": False},
        {"type": "SphereCollider", "radius": 0.5, "isTrigger": True}]}
    held = {"name": "Holder", "tag": "Enemy", "position": [0, 1, -35], "children": [
        {"name": "Blade", "tag": "Weapon", "components": [
            {"type": "RigidBody", "isKinematic": True, "useGravity": False},
            {"type": "SphereCollider", "radius": 0.5, "isTrigger": True}]}]}
    enemies = [
        ge.enemy("Enemy1", (20, 0, 20), ["/Waypoints/A", "/Waypoints/B", "/Waypoints/C"],
                 chase=15, lose=25, attack=8),
        ge.enemy("Bystander", (-30, 0, -30), [], enemytype="Melee", chase=1, lose=2, attack=0.5, non_level=True),
    ]
    return common(2, enemies, [waypoints, car, blade, held])


def duel():
    # One robot straight ahead of the player: killed by holding fire, it wins the level.
    return common(1, [ge.enemy("Enemy1", (0, 0, 12), [], chase=15, lose=25, attack=8, rotation=(0, 180, 0))])


for name, scene in (("arena.json", arena()), ("duel.json", duel())):
    (HERE / "fixtures" / name).write_text(json.dumps(scene, indent=1) + "\n")
