#!/usr/bin/env python3
"""Particle effect presets: ParticleEffect components for scenes, one function per kind
of effect, with the game's look (bright additive flashes and sparks, soft grey smoke,
white spray). Keyword arguments override any field, so gameplay code keeps control of
timing: `muzzle_flash(burst=4)`.

    import effects
    {"name": "Muzzle", "components": [effects.muzzle_flash()]}
"""


def _effect(base, overrides):
    e = {"type": "ParticleEffect", "rate": 0}
    e.update(base)
    e.update(overrides)
    return e


def muzzle_flash(**kw):
    return _effect({"burst": 8, "duration": 0.08, "startSpeed": 5, "startLifetime": 0.09, "startSize": 0.7,
                    "spread": 22, "color": "#ffd27a", "additive": True, "growth": -0.4}, kw)


def tracer(**kw):
    return _effect({"burst": 10, "duration": 0.1, "startSpeed": 45, "startLifetime": 0.45, "startSize": 0.45,
                    "spread": 1.5, "color": "#9ff3ff", "additive": True, "growth": -0.3}, kw)


def impact(**kw):
    return _effect({"burst": 14, "duration": 0.2, "startSpeed": 4, "startLifetime": 0.35, "startSize": 0.28,
                    "spread": 70, "color": "#ffb347", "additive": True, "gravityModifier": 0.6, "playOnEnable": True}, kw)


def sparks(**kw):
    return _effect({"burst": 24, "duration": 0.1, "startSpeed": 7, "startLifetime": 0.5, "startSize": 0.12,
                    "spread": 80, "color": "#fff0a0", "additive": True, "gravityModifier": 1.2, "growth": -0.5}, kw)


def explosion(**kw):
    return _effect({"burst": 40, "duration": 0.3, "startSpeed": 6, "startLifetime": 0.7, "startSize": 1.4,
                    "spread": 180, "color": "#ff8a30", "additive": True, "growth": 1.6, "playOnEnable": True}, kw)


def smoke(**kw):
    return _effect({"rate": 14, "looping": True, "startSpeed": 1.2, "startLifetime": 2.5, "startSize": 1.2,
                    "spread": 25, "color": "#55565acc", "growth": 2.2, "gravityModifier": -0.05, "playOnStart": True}, kw)


def spray(**kw):
    return _effect({"burst": 20, "duration": 0.15, "startSpeed": 4, "startLifetime": 0.8, "startSize": 0.45,
                    "spread": 35, "color": "#e8f6ffd0", "gravityModifier": 0.9, "growth": 1.2, "playOnEnable": True}, kw)


def wake(**kw):
    """A trail of foam behind a moving craft: particles per unit travelled, none at rest."""
    return _effect({"rateOverDistance": 4, "looping": True, "startSpeed": 1.6, "startLifetime": 1.1, "startSize": 0.55,
                    "spread": 35, "color": "#f2fbffd8", "gravityModifier": 0.25, "growth": 1.8, "playOnStart": True,
                    "maxParticles": 200}, kw)


def transform_flash(**kw):
    """The flash of the jet ski turning into the robot (and back): each time it shows."""
    return _effect({"burst": 36, "duration": 0.2, "startSpeed": 3.5, "startLifetime": 0.45, "startSize": 0.9,
                    "spread": 180, "color": "#b8f4ff", "additive": True, "growth": 1.0, "playOnEnable": True}, kw)
