#!/usr/bin/env python3
"""Checks the include rules of the source tree; prints each fault and exits 1 on any.

- Nothing under engine/ includes game/ or app/: the engine knows no game.
- A private header (one under an `internal/` folder, or a header of the GL backend that
  speaks GL itself) is included only from its own facility folder (engine/physics/...)
  and from that facility's own tests (tests/engine/physics/...).
- A public engine header brings in no library header of Bullet, SDL, GL/EGL, Detour or
  Recast, SQLite, OpenAL or libsndfile, neither itself nor through the engine headers it
  includes: code that uses a facility never compiles against the library behind it.

Usage: check_layering.py [ROOT]   (ROOT: the source tree, default: this file's parent's parent)
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.M)
LIBRARY = re.compile(
    r'^(btBullet\w*\.h|LinearMath/|BulletCollision/|BulletDynamics/|BulletSoftBody/'
    r'|SDL2?/|SDL\w*\.h$|GL/|GLES\d?/|EGL/|KHR/|glad/|epoxy/'
    r'|Detour\w*\.h$|Recast\w*\.h$|DetourCrowd/|DetourTileCache/'
    r'|sqlite3\.h$|AL/|al\.h$|alc\.h$|sndfile\.hh?$)')
# The GL backend keeps its GL-speaking headers next to its entry headers (renderer.h,
# game_window.h, offscreen_renderer.h); nothing outside engine/render/gl includes them.
BACKEND_PRIVATE = {
    "engine/render/gl/gl_api.h", "engine/render/gl/shader_program.h", "engine/render/gl/gpu_cache.h",
    "engine/render/gl/renderer_impl.h", "engine/render/gl/font_atlas.h", "engine/render/gl/painter_2d.h",
    "engine/render/gl/ui_drawer.h", "engine/render/gl/static_batches.h", "engine/render/gl/map_picture.h",
}
SOURCES = (".h", ".hpp", ".cpp", ".cc")


def facility(rel):
    """engine/physics/internal/world.h -> engine/physics; engine/render/gl/x.h -> engine/render/gl."""
    parts = rel.split("/")
    if rel in BACKEND_PRIVATE:
        return "/".join(parts[:3])
    if "internal" in parts:
        return "/".join(parts[:parts.index("internal")])
    return "/".join(parts[:2])


def is_private(rel):
    return rel in BACKEND_PRIVATE or "/internal/" in rel


def check(root):
    root = pathlib.Path(root)
    files = {}
    for top in ("engine", "game", "app", "tests", "bench"):
        for f in sorted((root / top).rglob("*")):
            if f.suffix in SOURCES and f.is_file():
                files[f.relative_to(root).as_posix()] = INCLUDE.findall(f.read_text(encoding="utf-8", errors="replace"))
    faults = []
    for rel, includes in files.items():
        for inc in includes:
            if rel.startswith("engine/") and (inc.startswith("game/") or inc.startswith("app/")):
                faults.append(f"{rel}: includes {inc}: the engine must not know the game or the runners")
            own = rel.startswith(facility(inc) + "/") or rel.startswith("tests/" + facility(inc) + "/")
            if inc in files and is_private(inc) and not own:
                faults.append(f"{rel}: includes {inc}, a private header of {facility(inc)}")

    def library_chain(header, seen):
        """The include chain from `header` to a library header, or None."""
        for inc in files.get(header, []):
            if LIBRARY.match(inc):
                return [header, inc]
            if inc.startswith("engine/") and inc in files and inc not in seen:
                seen.add(inc)
                chain = library_chain(inc, seen)
                if chain:
                    return [header] + chain
        return None

    for rel in files:
        if rel.startswith("engine/") and rel.endswith(".h") and not is_private(rel):
            chain = library_chain(rel, {rel})
            if chain:
                faults.append(f"{rel}: a public engine header brings in the library header {chain[-1]}"
                              + (f" (through {' -> '.join(chain[1:-1])})" if len(chain) > 2 else ""))
    return faults


if __name__ == "__main__":
    tree = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent
    found = check(tree)
    for line in found:
        print(line)
    sys.exit(1 if found else 0)
