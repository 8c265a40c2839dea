"""The captures of the run command's headless play-through (scripts/run), compared pixel for pixel
with the references committed in tests/world/run-captures: a change that should leave the picture
alone must leave every pixel of them alone.
    run-captures.py GAME SCRIPT OUTPUT
GAME: the game program beside its data; SCRIPT: gamedata/run/headless.script; OUTPUT: a directory of
the test's own, emptied first. A change that alters the picture on purpose refreshes the references
with scripts/refresh-captures (the failure says so)."""

import os
import shutil
import subprocess
import sys

from PIL import Image, ImageChops

REFERENCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "run-captures")
# The display refreshes of scripts/run's headless run.
FRAMES = 1600
REFRESH = "scripts/refresh-captures"


def difference(reference, capture):
    """None when the two pictures are the same pixel for pixel, else what differs."""
    if reference.size != capture.size:
        return "size %dx%d, the reference's %dx%d" % (capture.size + reference.size)
    # Band by band: the box of a whole RGBA picture would look at its alpha alone.
    boxes = [band.getbbox() for band in ImageChops.difference(reference, capture).split()]
    boxes = [box for box in boxes if box]
    if not boxes:
        return None
    box = (min(b[0] for b in boxes), min(b[1] for b in boxes), max(b[2] for b in boxes), max(b[3] for b in boxes))
    changed = sum(1 for a, b in zip(reference.getdata(), capture.getdata()) if a != b)
    return "%d pixels differ, within (%d, %d)-(%d, %d)" % ((changed,) + box)


def main(argv):
    game, script, out = argv[1:4]
    shutil.rmtree(out, ignore_errors=True)
    folders = [os.path.join(out, name) for name in ("documents", "library", "caches")]
    for folder in folders:
        os.makedirs(folder)
    captures = os.path.join(out, "captures")
    run = subprocess.run([game, "--headless", "--frames", str(FRAMES), "--script", script, "--output", captures,
                          "--documents", folders[0], "--library", folders[1], "--caches", folders[2]],
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if run.returncode != 0:
        print(run.stdout[-3000:])
        print("run-captures: the game ended with exit code %d" % run.returncode)
        return 1
    references = sorted(name for name in os.listdir(REFERENCES) if name.endswith(".png"))
    made = sorted(name for name in os.listdir(captures) if name.endswith(".png"))
    faults = []
    if made != references:
        faults.append("the run captured %s, the references are %s" % (made, references))
    for name in sorted(set(made) & set(references)):
        with Image.open(os.path.join(REFERENCES, name)) as reference, Image.open(os.path.join(captures, name)) as capture:
            fault = difference(reference.convert("RGBA"), capture.convert("RGBA"))
        if fault:
            faults.append("%s: %s" % (name, fault))
    if faults:
        for fault in faults:
            print("run-captures: " + fault)
        print("run-captures: the captures are in %s; where the picture changes on purpose, refresh the "
              "references with %s (from the repository's root) and commit them" % (captures, REFRESH))
        return 1
    print("run-captures: %d captures the same as the references" % len(references))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
