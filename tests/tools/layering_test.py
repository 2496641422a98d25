#!/usr/bin/env python3
"""The include rules hold for the source tree, and the checker finds each kind of fault
in a small tree made to break one rule at a time.

Usage: layering_test.py SOURCE_DIR
"""
import pathlib
import sys
import tempfile

SRC = pathlib.Path(sys.argv[1])
sys.path.insert(0, str(SRC / "tools"))
import check_layering  # noqa: E402

CLEAN = {
    "engine/physics/physics.h": '#include "engine/core/engine.h"\n',
    "engine/physics/world.cpp": '#include "engine/physics/internal/world.h"\n',
    "engine/physics/internal/world.h": "#include <btBulletDynamicsCommon.h>\n",
    "engine/core/engine.h": "#include <vector>\n",
    "game/player/robot.h": '#include "engine/physics/physics.h"\n',
    # A facility's own tests may look inside it.
    "tests/engine/physics/world_test.cpp": '#include "engine/physics/internal/world.h"\n',
}
# (what, files changed or added, a text the fault line must hold)
CASES = [
    ("engine includes the game", {"engine/core/engine.cpp": '#include "game/player/robot.h"\n'}, "must not know the game"),
    ("engine includes the runners", {"engine/core/log.cpp": '#include "app/options.h"\n'}, "must not know the game"),
    ("public header includes Bullet", {"engine/physics/physics.h": "#include <LinearMath/btVector3.h>\n"}, "btVector3.h"),
    ("public header reaches Bullet through an internal one",
     {"engine/physics/physics.h": '#include "engine/physics/internal/world.h"\n'}, "(through engine/physics/internal/world.h)"),
    ("public header includes SDL", {"engine/input/input.h": "#include <SDL.h>\n"}, "SDL.h"),
    ("public header includes GL", {"engine/render/camera.h": "#include <GL/glcorearb.h>\n"}, "GL/glcorearb.h"),
    ("public header includes Detour", {"engine/nav/navigation.h": "#include <DetourNavMesh.h>\n"}, "DetourNavMesh.h"),
    ("public header includes SQLite", {"engine/store/store.h": "#include <sqlite3.h>\n"}, "sqlite3.h"),
    ("public header includes OpenAL", {"engine/audio/audio.h": "#include <AL/al.h>\n"}, "AL/al.h"),
    ("public header includes libsndfile", {"engine/audio/audio.h": "#include <sndfile.h>\n"}, "sndfile.h"),
    ("game includes a private header", {"game/player/robot.cpp": '#include "engine/physics/internal/world.h"\n'},
     "a private header of engine/physics"),
    ("another facility's tests include a private header",
     {"tests/engine/nav/agent_test.cpp": '#include "engine/physics/internal/world.h"\n'}, "a private header of engine/physics"),
    ("another facility includes a private header",
     {"engine/nav/nav_agent.cpp": '#include "engine/physics/internal/world.h"\n'}, "a private header of engine/physics"),
]


def make_tree(root, files):
    for rel, text in files.items():
        path = root / rel
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)


failures = []
real = check_layering.check(SRC)
if real:
    failures.append("the source tree breaks the include rules:\n  " + "\n  ".join(real))
with tempfile.TemporaryDirectory() as tmp:
    clean = pathlib.Path(tmp) / "clean"
    make_tree(clean, CLEAN)
    if check_layering.check(clean):
        failures.append(f"a clean tree reported faults: {check_layering.check(clean)}")
    for n, (what, changes, expected) in enumerate(CASES):
        root = pathlib.Path(tmp) / f"case{n}"
        make_tree(root, {**CLEAN, **changes})
        found = check_layering.check(root)
        if not any(expected in line for line in found):
            failures.append(f"{what}: no fault naming {expected!r}; found {found}")

for f in failures:
    print("FAIL:", f, file=sys.stderr)
sys.exit(1 if failures else 0)
