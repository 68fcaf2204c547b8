#!/usr/bin/env python3
"""scripts/check-layers run over small trees in a temporary folder."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check-layers"

# A tree that keeps every rule: the engine in its order, shell's sub-folders one way.
CLEAN = {
    "engine/core/Object.h": "",
    "engine/loop/FrameLoop.h": '#include "engine/core/Object.h"\n',
    "engine/ui/Canvas.h": '#include "engine/loop/FrameLoop.h"\n#include <vector>\n',
    "engine/backend/Runner.cpp": '#include "engine/ui/Canvas.h"\n',
    "shell/state/Values.h": '#include "engine/core/Object.h"\n',
    "shell/boxes/Box.h": '#include "shell/state/Values.h"\n',
    "shell/menus/Menu.cpp": '#include "shell/boxes/Box.h"\n#include "shell/state/Values.h"\n',
    "shell/Shell.h": '#include "shell/menus/Menu.h"\n',
    "tests/support/Fixture.h": '#include "shell/boxes/Box.h"\n',
    "tests/shell/BoxTest.cpp": '#include "tests/support/Fixture.h"\n',
}


def tree(changes):
    return {**CLEAN, **changes}


class CheckLayersTest(unittest.TestCase):
    def run_on(self, files):
        with tempfile.TemporaryDirectory() as root:
            for rel, text in files.items():
                path = pathlib.Path(root, rel)
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(text, encoding="utf-8")
            done = subprocess.run([sys.executable, str(SCRIPT), root], capture_output=True,
                                  text=True, timeout=60)
            return done.returncode, done.stdout

    def test_a_clean_tree_passes(self):
        status, out = self.run_on(CLEAN)
        self.assertEqual(status, 0, out)
        self.assertIn("every include points down its layers", out)

    def test_each_fault_is_found_and_named(self):
        cases = [
            ("an include up the engine's order",
             tree({"engine/loop/FrameLoop.h": '#include "engine/ui/Canvas.h"\n'}),
             "engine/loop/FrameLoop.h:1: includes engine/ui/Canvas.h: engine/loop may not include engine/ui"),
            ("an include sideways in one tier of the engine",
             tree({"engine/ui/Canvas.h": '#include "engine/audio/Mixer.h"\n',
                   "engine/audio/Mixer.h": ""}),
             "engine/ui/Canvas.h:1: includes engine/audio/Mixer.h: engine/ui may not include engine/audio"),
            ("an engine sub-folder outside the order",
             tree({"engine/physics/Body.h": '#include "engine/core/Object.h"\n'}),
             "engine/physics/Body.h: engine/physics has no place in the engine's order"),
            ("two shell sub-folders that include each other",
             tree({"shell/state/Values.h": '#include "shell/menus/MenuType.h"\n',
                   "shell/menus/MenuType.h": ""}),
             "shell/ folders include each other: state -> menus -> state"),
            ("a cycle through three sub-folders of songs",
             tree({"songs/player/Player.h": '#include "songs/lyrics/Lyrics.h"\n',
                   "songs/lyrics/Lyrics.h": '#include "songs/screens/Screen.h"\n',
                   "songs/screens/Screen.h": '#include "songs/player/Player.h"\n'}),
             "songs/ folders include each other: lyrics -> screens -> player -> lyrics"),
            ("two test folders that include each other",
             tree({"tests/support/Fixture.h": '#include "tests/shell/ShellFixture.h"\n',
                   "tests/shell/ShellFixture.h": ""}),
             "tests/ folders include each other: shell -> support -> shell"),
            ("a folder that includes one above it",
             tree({"shell/state/Values.h": '#include "app/Main.h"\n', "app/Main.h": ""}),
             "shell/state/Values.h:1: includes app/Main.h: shell may not include app"),
        ]
        for name, files, fault in cases:
            with self.subTest(name):
                status, out = self.run_on(files)
                self.assertEqual(status, 1, out)
                self.assertIn(fault, out)

    def test_a_folders_root_files_stay_outside_its_sub_folders_graph(self):
        # shell/Shell.h includes menus and menus includes it back: not a sub-folder cycle.
        status, out = self.run_on(tree({"shell/menus/Menu.cpp": '#include "shell/Shell.h"\n'}))
        self.assertEqual(status, 0, out)


if __name__ == "__main__":
    unittest.main()
