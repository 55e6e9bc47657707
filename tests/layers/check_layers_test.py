#!/usr/bin/env python3
"""Runs the layering check on small trees written for each case and compares what it reports."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../../scripts/check_layers.py")


def run(files):
    """Writes {path: [included paths]} into a fresh tree and runs the check on it."""
    with tempfile.TemporaryDirectory() as root:
        for path, included in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write("#pragma once\n#include <vector>\n")
                for target in included:
                    f.write(f'#include "{target}"\n')
        done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        return done.returncode, done.stdout


class LayerCheck(unittest.TestCase):
    def test_allowed_trees_pass(self):
        cases = {
            "downward across layers": {
                "app/Game.cpp": ["content/world/Scene.h", "src/world/World.h", "engine/core/Log.h"],
                "content/world/Scene.h": ["src/world/World.h"],
                "src/world/World.h": ["engine/core/Log.h", "naturelib/naturelib.h"],
                "engine/core/Log.h": [],
            },
            "folders in one direction": {
                "src/tools/Tool.h": ["src/world/World.h", "src/foundation/Ease.h"],
                "src/world/World.h": ["src/foundation/Ease.h"],
                "src/foundation/Ease.h": [],
            },
            "a folder's own subfolder is the same room": {
                "src/animals/effects/Fx.h": ["src/animals/Animal.h"],
                "src/animals/Animal.h": ["src/animals/effects/Fx.h"],
            },
        }
        for name, files in cases.items():
            with self.subTest(name):
                code, out = run(files)
                self.assertEqual(code, 0, out)

    def test_upward_includes_are_named_with_file_and_line(self):
        cases = {
            "engine sees the game": ({"engine/core/Log.h": ["src/world/World.h"]},
                                     "upward include: engine/core/Log.h:3 includes src/world/World.h"),
            "game sees content": ({"src/world/World.h": ["content/world/Scene.h"]},
                                  "upward include: src/world/World.h:3 includes content/world/Scene.h"),
            "terrain library sees the engine": ({"naturelib/src/api.cpp": ["engine/core/Log.h"]},
                                                "upward include: naturelib/src/api.cpp:3 includes engine/core/Log.h"),
            "content sees the app": ({"content/world/Scene.cpp": ["app/Game.h"]},
                                     "upward include: content/world/Scene.cpp:3 includes app/Game.h"),
        }
        for name, (files, expected) in cases.items():
            with self.subTest(name):
                code, out = run(files)
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)

    def test_folder_cycles_are_named_with_what_ties_them(self):
        code, out = run({
            "src/world/World.cpp": ["src/world/World.h", "src/cameras/Cull.h"],
            "src/world/World.h": [],
            "src/cameras/Cull.h": ["src/vegetation/Trees.h"],
            "src/vegetation/Trees.h": ["src/world/World.h"],
            "engine/render/Camera.cpp": ["engine/platform/Screen.h"],
            "engine/platform/Screen.h": [],
            "engine/platform/Host.cpp": ["engine/render/Camera.h"],
            "engine/render/Camera.h": [],
        })
        self.assertEqual(code, 1, out)
        self.assertIn("folder cycle in src/: src/cameras <-> src/vegetation <-> src/world", out)
        self.assertIn("src/world/World.cpp:4 -> src/cameras/Cull.h", out)
        self.assertIn("folder cycle in engine/: engine/platform <-> engine/render", out)
        self.assertIn("engine/platform/Host.cpp:3 -> engine/render/Camera.h", out)

    def test_two_separate_cycles_are_reported_apart(self):
        code, out = run({
            "content/a/A.h": ["content/b/B.h"],
            "content/b/B.h": ["content/a/A.h"],
            "content/c/C.h": ["content/d/D.h"],
            "content/d/D.h": ["content/c/C.h"],
        })
        self.assertEqual(code, 1, out)
        self.assertIn("folder cycle in content/: content/a <-> content/b\n", out)
        self.assertIn("folder cycle in content/: content/c <-> content/d\n", out)


if __name__ == "__main__":
    unittest.main()
