#!/usr/bin/env python3
"""Scene JSON of the rescue missions, for the level generator to place.

civilian() gives one civilian waiting on the water: its trigger with the minimap icon and
two visuals hidden at boarding, its walking figure (tagged "Walker") with the spot where
the figure leaves the world, the figures seated on the jet ski and on the aircraft, and
the boarding camera shot and jet ski spot. rescue_camp() gives the camp: its trigger
(the camp marker), the figures that stand there once delivered, the camp camera shot and
the jet ski spot. rider_controller() gives the object tagged "LevelController" that runs
the rescue loop, wired to the paths of the other parts.

Run with --fixture FILE, it writes the small two-civilian rescue level the rescue tests
play; run with no argument, it prints that level.
"""
import json
import math
import sys

SKIN, SHIRT, CAMP, BEACON = "#f2c09b", "#ffb000", "#2e7d32", "#39ff6a"


def _mesh(name, pos, size, color, mesh="box"):
    return {"name": name, "position": list(pos), "scale": list(size),
            "components": [{"type": "MeshRenderer", "mesh": mesh, "material": {"color": color}}]}


def _spot(name, pos, rot=(0, 0, 0)):
    return {"name": name, "position": list(pos), "rotation": list(rot)}


def seated_figure(name, pos=(0, 0.6, -0.4)):
    """A civilian sitting behind the driver; switched on at boarding, off at the drop."""
    return {"name": name, "active": False, "position": list(pos), "children": [
        _mesh("Body", (0, 0.3, 0), (0.4, 0.6, 0.3), SHIRT), _mesh("Head", (0, 0.75, 0), (0.3, 0.3, 0.3), SKIN, "sphere")]}


# Tall enough that the aircraft, which a cut-scene leaves 2 units above the water, is
# still inside when it comes to a civilian or the camp at that height.
CIVILIAN_TRIGGER = (6, 10, 12)
CAMP_TRIGGER = (10, 16, 20)
# The walking figure's capsule, and the gap it keeps from its civilian's trigger.
WALKER_RADIUS = 0.3
WALKER_CLEARANCE = WALKER_RADIUS + 0.6


def facing(from_pos, to_pos):
    """The heading (degrees about y) that looks from one point towards another."""
    return round(math.degrees(math.atan2(to_pos[0] - from_pos[0], to_pos[2] - from_pos[2])), 1)


def look_at(eye, target):
    """The rotation (pitch down, heading, 0) of a camera at `eye` looking at `target`."""
    dx, dy, dz = (t - e for t, e in zip(target, eye))
    return (round(math.degrees(math.atan2(-dy, math.hypot(dx, dz))), 1), facing(eye, target), 0)


def inside_trigger(point, centre, size=CIVILIAN_TRIGGER, margin=2.0):
    """Whether `point` lies within `margin` of the trigger box at `centre`."""
    return all(abs(p - c) < s / 2 + margin for p, c, s in zip(point, centre, size))


def civilian(n, position, parent="/Civilians", walkers="/Walkers", spots="/Spots",
             ski_seats="/Player/JetSki", boat_seats="/Player/Aircraft", count=2,
             marker_sound="/Audio/Marker", music="/Audio/Music", trigger_size=CIVILIAN_TRIGGER, camp=None):
    """Civilian number n (from 1) of a level with `count` civilians. The jet ski's spot
    after the boarding faces the camp at `camp`, when given.

    Returns the pieces by where they go: "civilian" under `parent` (inactive until the
    level starts), "walker" and "stop" under `walkers`, "shot" and "ski_spot" under
    `spots`, "ski_seat" under the jet ski and "boat_seat" under the aircraft.
    """
    x, y, z = position
    seats = [f"{ski_seats}/SkiRider{i}" for i in range(1, count + 1)]
    boats = [f"{boat_seats}/BoatRider{i}" for i in range(1, count + 1)]
    civ = {"name": f"Civ{n}", "active": False, "position": [x, y, z], "components": [
        {"type": "BoxCollider", "size": list(trigger_size), "isTrigger": True},
        {"type": "MinimapIcon", "color": SHIRT},
        {"type": "VictimTriggerBehavior", "selfId": n, "inSkiRider": seats, "inBoatRider": boats,
         "walker": f"{walkers}/Walker{n}", "markerSound": marker_sound, "gameplaySFX": music}],
        # Children 0 and 1 are the visuals hidden the moment the civilian is reached.
        "children": [_mesh("Raft", (0, 0.1, 0), (1.6, 0.2, 1.6), "#8d6e63"),
                     _mesh("Flag", (0, 1.6, 0.6), (0.05, 1.2, 0.05), "#e53935")]}
    # The walking figure waits on the water just outside the civilian's trigger, beside the
    # spot where the jet ski is put for the boarding, so that only the player's vehicle is
    # ever reported inside it. At the boarding it walks (along its +z, at 1.2 units a
    # second) towards the jet ski and is taken away at its side, before the seated figure
    # shows, 1.8 s after the reach.
    ski_at = (x, y, z + 2)
    walker_at = (x + trigger_size[0] / 2 + WALKER_CLEARANCE, y, ski_at[2])
    stop_at = (x + 1.3, y, ski_at[2])
    # On "Ignore Raycast": the jet ski's obstacle box does not stop the craft short of the civilian.
    walker = {"name": f"Walker{n}", "tag": "Walker", "layer": "Ignore Raycast", "position": list(walker_at),
              "rotation": [0, facing(walker_at, ski_at), 0], "components": [
        {"type": "RigidBody", "isKinematic": True, "useGravity": False},
        {"type": "CapsuleCollider", "center": [0, 0.9, 0], "radius": WALKER_RADIUS, "height": 1.8},
        {"type": "Animator", "graph": "anim/walker", "applyRootMotion": True}],
        "children": [_mesh("Body", (0, 0.9, 0), (0.4, 0.9, 0.3), SHIRT),
                     _mesh("Head", (0, 1.6, 0), (0.3, 0.3, 0.3), SKIN, "sphere")]}
    # The figure stands and walks on a float moored beside the raft, from its spot to its
    # stop, not on the open water; the float stays when the civilian is taken.
    float_from, float_to = x + 0.9, walker_at[0] + 0.6
    float_ = _mesh("Float", ((float_from + float_to) / 2 - stop_at[0], 0.0, 0), (float_to - float_from, 0.12, 1.2),
                   "#8d6e63")
    stop = {"name": f"Stop{n}", "position": list(stop_at), "components": [
        {"type": "BoxCollider", "size": [1, 3, 2], "isTrigger": True}, {"type": "StopWalker"}], "children": [float_]}
    return {"civilian": civ, "walker": walker, "stop": stop,
            "shot": _spot(f"Pick{n}Cam", (x + 6, y + 4, z - 6), look_at((x + 6, y + 4, z - 6), (x + 0.5, y + 0.6, z + 1.5))),
            "ski_spot": _spot(f"Pick{n}Ski", ski_at, (0, facing(ski_at, camp) if camp else 0, 0)),
            "ski_seat": seated_figure(f"SkiRider{n}"), "boat_seat": seated_figure(f"BoatRider{n}")}


def rescue_camp(position, count=2, marker_sound="/Audio/Marker", trigger_size=CAMP_TRIGGER):
    """The camp at `position`: a pontoon moored on the bay with the relief tent. Returns
    "camp" (the trigger and camp marker, with the beacon that stands over the camp while a
    civilian is on board, to place at the scene root as "/Camp") and "site" (the pontoon,
    the tent, the delivered figures, the camera shot and the jet ski spot, which stay in
    the world, at the root as "/CampSite")."""
    x, y, z = position
    camp = {"name": "Camp", "position": [x, y, z], "components": [
        {"type": "BoxCollider", "size": list(trigger_size), "isTrigger": True},
        {"type": "MinimapIcon", "color": CAMP},
        {"type": "VictimSaved", "markerSound": marker_sound},
        {"type": "HideCampMarker"}],
        # Seen from across the bay: a tall green mast with a lamp on top.
        "children": [_mesh("Beacon", (0, 7, 0), (0.5, 14, 0.5), BEACON),
                     _mesh("Lamp", (0, 14.5, 0), (1.6, 1.6, 1.6), BEACON, "sphere")]}
    saved = [dict(seated_figure(f"Saved{i}", (x + 0.4 + 0.8 * i, y + 0.25, z + 1.6)), name=f"Saved{i}")
             for i in range(1, count + 1)]
    # The camp shot looks from the open water at the tent, the delivered civilians on the
    # pontoon beside it and the jet ski at its spot.
    shot_at = (x + 9, y + 4.5, z + 9)
    site = {"name": "CampSite", "children": [
        _mesh("Pontoon", (x + 1, y + 0.05, z), (9, 0.3, 6), "#8d6e63"),
        _mesh("Tent", (x - 1.5, y + 1.2, z - 1), (3, 2, 3), CAMP),
        _mesh("TentRoof", (x - 1.5, y + 2.5, z - 1), (2.2, 0.6, 3.2), "#f5f5f5"),
        *saved,
        _spot("Shot", shot_at, look_at(shot_at, (x + 0.5, y + 1, z + 0.5))),
        _spot("SkiSpot", (x + 5, y, z + 3))]}
    return {"camp": camp, "site": site}


def rider_controller(count=2, one_by_one=False, spots="/Spots"):
    """The rescue loop's controller, tagged "LevelController", for `count` civilians."""
    ids = range(1, count + 1)
    return {"name": "Rescue", "tag": "LevelController", "components": [{
        "type": "RiderController",
        "pickUpData": [{"pickUpCamSpawn": f"{spots}/Pick{i}Cam", "pickUpSkiPos": f"{spots}/Pick{i}Ski"} for i in ids],
        "dropCamSpawn": "/CampSite/Shot", "jetSki": "/Player/JetSki", "campSkiSpawn": "/CampSite/SkiSpot",
        "airjet": "/Player/Aircraft", "secondaryCam": "/Cameras/Cut", "mainCam": "/Cameras/Main",
        "campMarker": "/Camp",
        "onSkiRider": [f"/Player/JetSki/SkiRider{i}" for i in ids],
        "onBoatRider": [f"/Player/Aircraft/BoatRider{i}" for i in ids],
        "victimMarkersToDisable": [f"/Beacons/B{i}" for i in ids],
        "savedVictim": [f"/CampSite/Saved{i}" for i in ids],
        "markerMinimaps": [f"/Markers/M{i}" for i in ids],
        "playerControls": "/Canvas/Controls", "victim": [f"/Civilians/Civ{i}" for i in ids],
        "oneByOne": one_by_one, "bannerText": "/Canvas/Banner", "playerSlider": "/Canvas/Controls/Throttle",
        "thankYouSFX": "/Audio/Thanks", "droppedAmbiance": "/Audio/Ambiance", "gamePlaySFX": "/Audio/Music"}]}


def civilian_markers(positions):
    """World beacons over the civilians and their minimap markers (two child meshes each)."""
    # Each a tall mast with a lamp on top, seen from across the bay like the camp's.
    beacons = {"name": "Beacons", "children": [
        {"name": f"B{i}", "position": [x, y, z], "children": [
            _mesh("Mast", (0, 6, 0), (0.35, 10, 0.35), SHIRT), _mesh("Lamp", (0, 11.3, 0), (1.3, 1.3, 1.3), SHIRT, "sphere")]}
        for i, (x, y, z) in enumerate(positions, 1)]}
    markers = {"name": "Markers", "children": [
        {"name": f"M{i}", "position": [x, y, z], "components": [{"type": "MinimapIcon", "color": SHIRT}],
         "children": [_mesh("Arrow", (0, 3, 0), (0.6, 0.6, 0.6), SHIRT), _mesh("Ring", (0, 0.05, 0), (2, 0.1, 2), SHIRT)]}
        for i, (x, y, z) in enumerate(positions, 1)]}
    return [beacons, markers]


def fixture_scene():
    """A small rescue level: two civilians on the water and the camp further on."""
    positions = [(0, 0, 0), (-20, 0, 0)]
    civs = [civilian(i, p, camp=(0, 0, 40)) for i, p in enumerate(positions, 1)]
    camp = rescue_camp((0, 0, 40))
    level = {"type": "LevelManager", "StartLevel": 1, "PlayerMain": "/Player",
             "Game_Elements": {"LevelComplete": "/Canvas/LevelComplete", "FinalComplete": "/Canvas/FinalComplete",
                               "LevelFailed": "/Canvas/LevelFailed", "Instruction_Panel": "/Canvas/Instruction",
                               "LoadingScreen": "/Canvas/Loading", "InstructionText": "/Canvas/Instruction/Text"},
             "SFX_Elements": {"Background_SFX": "/Audio/Music", "FXAudioSource": "/Audio/FX",
                              "LevelCompleteSFX": {"tone": 880, "seconds": 0.5}},
             "Levels": [
                 {"LevelObject": "/Levels/L1", "SpawnPoint": "/Spawns/L1", "Objective": 1, "Instruction": "One civilian",
                  "objectiveDescription": ["Reach the civilian"], "isRescueLevel": True},
                 {"LevelObject": "/Levels/L2", "SpawnPoint": "/Spawns/L2", "Objective": 2, "Instruction": "Two civilians",
                  "objectiveDescription": ["First civilian", "Second civilian"], "isRescueLevel": True},
                 {"LevelObject": "/Levels/L3", "SpawnPoint": "/Spawns/L2", "Objective": 1, "Instruction": "No rescue",
                  "objectiveDescription": ["Fight"], "isRescueLevel": False}],
             "victimCounterTxt": ["/Canvas/Done", "/Canvas/Total"],
             "instructionBanner": "/Canvas/Banner", "bannerInstruction": "/Canvas/Banner"}
    jet_ski = {"name": "JetSki", "tag": "Player", "components": [
        {"type": "RigidBody", "isKinematic": True, "useGravity": False},
        {"type": "BoxCollider", "center": [0, 0.5, 0], "size": [1, 1, 2]},
        {"type": "ShipController", "controlledByInput": True, "gear": "/Canvas/Controls/Gear"}],
        "children": [c["ski_seat"] for c in civs]}
    aircraft = {"name": "Aircraft", "tag": "Player", "active": False, "components": [
        {"type": "RigidBody", "useGravity": False, "drag": 1},
        {"type": "BoxCollider", "size": [2, 1, 2]},
        {"type": "AirCraft", "speed": 0}],
        "children": [c["boat_seat"] for c in civs]}
    return {"format": "bayguard-scene/1", "name": "RescueFixture", "objects": [
        {"name": "Level", "tag": "GameController", "components": [level]},
        rider_controller(len(civs)),
        {"name": "Player", "children": [jet_ski, aircraft]},
        {"name": "Spawns", "children": [_spot("L1", (0, 0, -14)), _spot("L2", (0, 0, -30))]},
        {"name": "Levels", "children": [{"name": n, "active": False} for n in ("L1", "L2", "L3")]},
        {"name": "Cameras", "children": [
            {"name": "Main", "tag": "MainCamera", "position": [0, 6, -24], "components": [{"type": "Camera"}]},
            {"name": "Cut", "active": False, "components": [{"type": "Camera"}]}]},
        {"name": "Civilians", "children": [c["civilian"] for c in civs]},
        {"name": "Walkers", "children": [c["walker"] for c in civs] + [c["stop"] for c in civs]},
        {"name": "Spots", "children": [c["shot"] for c in civs] + [c["ski_spot"] for c in civs]},
        camp["camp"], camp["site"], *civilian_markers(positions),
        {"name": "Audio", "children": [
            {"name": "Music", "components": [{"type": "AudioSource", "clip": {"tone": 440, "seconds": 30}, "loop": True,
                                              "playOnStart": True}]},
            {"name": "Marker", "components": [{"type": "AudioSource", "clip": {"tone": 990, "seconds": 0.2}}]},
            {"name": "Thanks", "components": [{"type": "AudioSource", "clip": {"tone": 660, "seconds": 0.5}}]},
            {"name": "Ambiance", "components": [{"type": "AudioSource", "clip": {"tone": 220, "seconds": 5},
                                                 "loop": True}]},
            {"name": "FX", "components": [{"type": "AudioSource"}]}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Controls", "components": [{"type": "CanvasGroup"}], "children": [
                {"name": "Gear", "components": [{"type": "Slider", "maxValue": 2, "wholeNumbers": True, "value": 1}]},
                {"name": "Throttle", "components": [{"type": "Slider", "value": 0.5}]}]},
            {"name": "Done", "components": [{"type": "Text"}]}, {"name": "Total", "components": [{"type": "Text"}]},
            {"name": "Banner", "components": [{"type": "Text"}]},
            {"name": "Instruction", "active": False, "rect": {"size": [600, 300]}, "components": [{"type": "Image"}],
             "children": [
                 {"name": "Text", "components": [{"type": "Text"}]},
                 {"name": "Close", "rect": {"pos": [0, -100], "size": [200, 80]}, "components": [
                     {"type": "Image"},
                     {"type": "Button", "onClick": [{"target": "/Level", "call": "LevelManager.HideInstruction"}]}]}]},
            {"name": "LevelComplete", "active": False}, {"name": "FinalComplete", "active": False},
            {"name": "LevelFailed", "active": False}, {"name": "Loading", "active": False}]}]}


if __name__ == "__main__":
    text = json.dumps(fixture_scene(), indent=1) + "\n"
    if len(sys.argv) == 3 and sys.argv[1] == "--fixture":
        with open(sys.argv[2], "w", encoding="utf-8") as f:
            f.write(text)
    elif len(sys.argv) == 1:
        sys.stdout.write(text)
    else:
        sys.exit("usage: gameplay_rescue.py [--fixture FILE]")
