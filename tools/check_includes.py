#!/usr/bin/env python3
"""Checks that every #include between the top folders points the allowed way.

Usage: check_includes.py [ROOT] [--only core,platform,...]

Reads the tracked .cpp and .h files under ROOT (git ls-files; every file when
ROOT is no git work tree), leaving out tests/, tools/ and bench/, and prints
each include of another top folder's header that the table below does not
allow, as "file:line: from -> header". Exits 1 when there is one, 0 otherwise.
--only limits the check to the files of the named source folders.
"""

import fnmatch
import os
import re
import subprocess
import sys

# The folders that include others; render/opengl counts as render and
# frontend/menu as frontend.
LAYERS = ("core", "play", "game", "net", "platform", "render", "sound", "frontend", "filters")
OUTSIDE = ("tests", "tools", "bench")

# Which top folders a layer may include whole.
ALLOWED_LAYERS = {
    "core": {"core"},
    # The platform applies the screen filters to the software frame.
    "platform": {"core", "platform", "filters"},
    "play": {"core", "play", "sound"},
    "render": {"core", "play", "platform", "render"},
    "sound": {"core", "play", "platform", "sound"},
    "frontend": {"core", "play", "platform", "frontend", "sound"},
    "filters": {"core", "filters"},
    "game": set(LAYERS),
    "net": set(LAYERS),
}

# Single headers of another layer that a whole layer may include.
ALLOWED_HEADERS = {
    # The fatal-error routine and the system services beside it.
    "core": ["platform/i_system.h"],
    # The fatal-error routine, the renderer's data and map-geometry queries
    # (textures, colormaps, the subsector of a point, the level's sky and wall
    # splats that the level loader sets up, sprite definitions and skins), the
    # tic-command record.
    "play": [
        "platform/i_system.h",
        "render/r_data.h",
        "render/r_main.h",
        "render/r_sky.h",
        "render/r_things.h",
        "game/d_ticcmd.h",
    ],
    # The 2D drawing layer.
    "frontend": ["render/v_*.h"],
}

# The named upward calls, by source file and header.
EXCEPTIONS = {
    # The level start places each player; a reborn player's record is reset.
    "play/p_setup.cpp": ["game/g_spawn.h", "game/g_game.h"],
    "play/p_mobj.cpp": ["game/g_spawn.h"],
    # The snapshot carries the special-stage return map and the tokens held,
    # and checks the map's marker name before building it.
    "play/p_snapshot.cpp": ["game/g_game.h"],
    # The marker-lump name of a map number.
    "play/p_addons.cpp": ["game/g_game.h"],
    # A saved game names its map by number; its marker lump is looked up.
    "play/p_saveg.cpp": ["game/g_game.h"],
    # The autosave at the level's start queues a save.
    "play/p_finish.cpp": ["game/g_save.h"],
    # Progress that a pickup awards is written to the game-data file at once.
    "play/p_inter.cpp": ["game/g_gamedata.h"],
    # The time limit ends the level.
    "play/p_mapfx.cpp": ["game/g_game.h"],
    # Switching the game-data file saves the old one and reads the new one.
    "play/zef_script.cpp": ["game/g_gamedata.h"],
    # Program entry starts the game.
    "platform/i_main.cpp": ["game/d_main.h"],
    # The event pump posts events into the event ring.
    "platform/i_input.cpp": ["game/d_event.h"],
    "platform/i_joystick.cpp": ["game/d_event.h"],
    # The built-in OpenGL driver's tables are the platform's palette and gamma.
    "platform/i_driver.cpp": ["render/opengl/gld_driver.h"],
    # A new OpenGL surface sets the driver's state up and starts the renderer.
    "platform/i_video.cpp": ["render/opengl/gld_driver.h", "render/opengl/hwr_main.h"],
    # The frame-rate graph on an OpenGL frame is drawn with its 2D lines.
    "platform/i_present.cpp": ["render/opengl/hwr_draw.h"],
    # The shutdown order: the demo, the game data, the net game, the
    # configuration, sound and music are closed before the program ends.
    # The last-key query empties the event ring; the platform's own tic
    # commands are tic-command records.
    "platform/i_system.cpp": [
        "game/d_event.h",
        "game/d_ticcmd.h",
        "game/g_demo.h",
        "game/g_gamedata.h",
        "net/d_clisrv.h",
        "sound/i_cdmus.h",
        "sound/i_music.h",
        "sound/i_sound.h",
    ],
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z0-9_]+)/([^"]+)"')


def layer_of(path):
    top = path.split("/", 1)[0]
    return top if top in LAYERS else None


def allowed(source, header):
    src, dst = layer_of(source), layer_of(header)
    if src is None or dst is None or dst in ALLOWED_LAYERS[src]:
        return True
    if any(fnmatch.fnmatchcase(header, p) for p in ALLOWED_HEADERS.get(src, ())):
        return True
    return header in EXCEPTIONS.get(source, ())


def source_files(root):
    try:
        out = subprocess.run(["git", "ls-files", "-z", "--", "*.cpp", "*.h"], cwd=root,
                             capture_output=True, check=True).stdout.decode()
        names = [n for n in out.split("\0") if n]
    except (OSError, subprocess.CalledProcessError):
        names = []
        for folder, _, files in os.walk(root):
            for f in files:
                if f.endswith((".cpp", ".h")):
                    names.append(os.path.relpath(os.path.join(folder, f), root))
    names = [n.replace(os.sep, "/") for n in names]
    return sorted(n for n in names if n.split("/", 1)[0] not in OUTSIDE)


def check(root, only=None):
    faults = []
    for name in source_files(root):
        if layer_of(name) is None or (only and layer_of(name) not in only):
            continue
        try:
            with open(os.path.join(root, name), encoding="utf-8", errors="replace") as f:
                lines = f.readlines()
        except OSError:
            continue
        for number, line in enumerate(lines, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            header = m.group(1) + "/" + m.group(2)
            if not allowed(name, header):
                faults.append(f"{name}:{number}: {layer_of(name)} -> {header}")
    return faults


def main(argv):
    root, only = ".", None
    args = list(argv)
    while args:
        a = args.pop(0)
        if a == "--only" and args:
            only = set(args.pop(0).split(","))
        elif a.startswith("--only="):
            only = set(a.split("=", 1)[1].split(","))
        elif a.startswith("-"):
            print(__doc__.strip(), file=sys.stderr)
            return 2
        else:
            root = a
    if only and not only <= set(LAYERS):
        print("check_includes: unknown folder in --only: " + ",".join(sorted(only - set(LAYERS))),
              file=sys.stderr)
        return 2
    faults = check(root, only)
    for f in faults:
        print(f)
    if faults:
        print(f"check_includes: {len(faults)} include(s) against the layering", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
