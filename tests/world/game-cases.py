"""Headless cases of the game program: each plays an input script with documents of its own (and,
where it breaks or writes data, its own copy of the data directory) and checks the log, the exit
code and the captured frames.
    game-cases.py CASE GAME DATA DATACIPHER OUTPUT [LEVEL]
GAME: the game program; DATA: its built data directory (data_ipad); DATACIPHER: the data tool;
OUTPUT: a directory of the case's own, emptied first; LEVEL: the level that won_level plays."""

import os
import re
import shutil
import signal
import subprocess
import sys
import threading
import time

from PIL import Image, ImageStat

# The recorded input scripts that win the levels, one for each level of the load list, named by it.
WINNING_SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "level-wins")

# Screen centres of the buttons the cases press: the menu's Play, the level select's tiles by
# level number, the level's pause button and the pause screen's Resume.
PLAY = (512, 354)
TILES = {1: (302, 260), 2: (512, 260), 3: (722, 260)}
PAUSE_BUTTON = (974, 44)
RESUME = (512, 306)
# Where the pause screen's "Save and quit" stands, a place of no button in a level in play.
QUIT_PLACE = (512, 546)
# The menu's High scores, Save and quit and Leaderboards, a point of the Play button and of the
# Back button of the screens under the menu beside their text, and the middle of the end panel's
# button row above the buttons' text.
HIGH_SCORES = (512, 522)
MENU_QUIT = (512, 606)
LEADERBOARDS = (889, 721)
ACHIEVEMENTS = (135, 721)
NEWS = (914, 47)
NEWS_CLOSE = (512, 660)
PLAY_BESIDE_TEXT = (370, 340)
BACK = (40, 721)
END_BUTTONS = (512, 505)
# The end screen's Levels, left of three buttons after a won level with a next one.
END_LEVELS_OF_THREE = (316, 521)
# The save failure screen's buttons, and a point of Try again beside its text.
TRY_AGAIN = (512, 414)
QUIT_UNSAVED = (512, 494)
FAILURE_BACK = (512, 574)
TRY_AGAIN_BESIDE_TEXT = (360, 400)
# The buttons' colour as captured.
BUTTON_ORANGE = (239, 142, 41)
# A point of the notice panel over the menus, beside its text, and the panel's colour there.
NOTICE = (250, 47)
NOTICE_PANEL = (24, 28, 49)
# The menu's buttons as captured, each a box (left, top, right, bottom) inside its edges: Play,
# Sound, High scores, Save and quit, Achievements, Leaderboards and News.
MENU_BUTTONS = {"Play": (354, 324, 670, 386), "Sound": (354, 408, 670, 470), "High scores": (354, 492, 670, 554),
                "Save and quit": (354, 576, 670, 638), "Achievements": (22, 696, 248, 746),
                "Leaderboards": (776, 696, 1002, 746), "News": (826, 22, 1002, 72)}
# The middle of the menu's Sound button, and a point of level 1's tile on the level select beside
# its number and stars.
SOUND = (512, 438)
TILE_1_BESIDE_TEXT = (225, 310)
# A pull back from the launcher's launch point that lands the first orb on level 1's shelter.
FIRST_SHOT = [(240, 576), (200, 588), (160, 600)]


def tap(frame, point, finger=0, hold=4):
    """A finger down and lifted at the point hold frames later; 0: both within one frame."""
    x, y = point
    return f"{frame} touch began {finger} {x} {y}\n{frame + hold} touch ended {finger} {x} {y}\n"


def key(frame, name):
    return f"{frame} key down {name}\n{frame + 1} key up {name}\n"


def drag(frame, points, end="ended"):
    """A finger down at the first point and moved through the others, 4 frames apart; it ends (or
    is cancelled) 6 frames after the last move."""
    lines = [f"{frame + 4 * i} touch {'moved' if i else 'began'} 0 {x} {y}\n" for i, (x, y) in enumerate(points)]
    x, y = points[-1]
    return "".join(lines) + f"{frame + 4 * len(points) + 2} touch {end} 0 {x} {y}\n"


def into_level(level):
    """From the menu into a level: the level is loaded by frame 80."""
    return tap(40, PLAY) + tap(70, TILES[level])


# From the menu into level 1 and two shots that clear it; the level ends by frame 1400.
WIN_LEVEL_1 = (into_level(1) + drag(140, FIRST_SHOT) +
               "1000 touch began 0 240 576\n1006 touch moved 0 182 634\n1010 touch ended 0 182 634\n")


class Case:
    def __init__(self, game, data, datacipher, out):
        self.game, self.data, self.datacipher, self.out = game, data, datacipher, out
        shutil.rmtree(out, ignore_errors=True)
        os.makedirs(out)
        self.documents = self.path("documents")
        os.makedirs(self.documents)
        self.bundle = None

    def path(self, name):
        return os.path.join(self.out, name)

    def own_data(self):
        """A copy of the data directory that the case may break or write into; its path."""
        self.bundle = self.path("bundle")
        shutil.copytree(self.data, os.path.join(self.bundle, "data_ipad"))
        return os.path.join(self.bundle, "data_ipad")

    def cipher(self, command, key, source, target):
        subprocess.run([self.datacipher, command, "--key", key, source, target], check=True)

    def command(self, script, frames, output=None, data=None):
        """The game's command line that plays the script for so many frames in a window, with the
        case's folders: output: the captures' folder (the case's own by default); data: the --data
        folder (the case's own copy, if it made one)."""
        script_file = self.path("input.script")
        with open(script_file, "w") as f:
            f.write(script)
        os.makedirs(self.path("library"), exist_ok=True)
        command = [self.game, "--frames", str(frames), "--script", script_file, "--output", output or self.out,
                   "--documents", self.documents, "--library", self.path("library"), "--caches", self.path("library")]
        if data or self.bundle:
            command += ["--data", data or self.bundle]
        return command

    def run(self, script, frames, log="1", output=None, data=None, window=False, prefix=()):
        """The game's exit code and its log (standard output and error, the debug log included).
        log: the value of GAME_LOG; window: played in a window on a virtual X server instead of
        headless; prefix: a command that runs the game; the others as for command()."""
        command = self.command(script, frames, output, data)
        command = (["xvfb-run", "-a", "-s", "-screen 0 1024x768x24"] + command) if window else command + ["--headless"]
        command = list(prefix) + command
        environment = dict(os.environ, GAME_LOG=log)
        done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=environment)
        log = done.stdout.decode("utf-8", "replace")
        self.keep_log(log)
        return done.returncode, log

    def keep_log(self, log):
        with open(self.path("game.log"), "w") as f:
            f.write(log)

    def pixel(self, capture, point):
        return Image.open(self.path(capture)).convert("RGB").getpixel(point)

    def brightness(self, capture):
        return ImageStat.Stat(Image.open(self.path(capture)).convert("L")).mean[0]


def expect(condition, what, log=""):
    if not condition:
        raise AssertionError(what + ("\n--- log (last lines) ---\n" + "\n".join(log.splitlines()[-40:]) if log else ""))


def lines_in_order(log, wanted):
    """Whether the wanted lines appear in the log in this order (other lines between them)."""
    lines = iter(log.splitlines())
    return all(any(line.startswith(w) for line in lines) for w in wanted)


def without_write_rights(case, folder):
    """The folder made one the game may not write (mode 500), and the command that runs the game
    without the rights to override that (as root, without dac_override); None where the rights
    cannot be dropped, and the case is then passed over."""
    os.chmod(folder, 0o500)
    prefix = ["setpriv", "--bounding-set", "-dac_override,-dac_read_search"] if os.geteuid() == 0 else []
    probe = os.path.join(folder, "probe")
    if subprocess.run(prefix + ["touch", probe], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0:
        os.remove(probe)
        return None
    return prefix


def save(case, name, text):
    """A save in the documents folder: the text enciphered under the save key; its path."""
    plain = case.path(name + ".txt")
    with open(plain, "w") as f:
        f.write(text)
    saved = os.path.join(case.documents, name + ".lua")
    case.cipher("encrypt", "save", plain, saved)
    return saved


def pause_and_resume(case):
    """Every way into the pause screen and out of it leaves the level as it was: its pause button
    works, no button of the pause screen is left behind, and the pause screen is drawn only
    while the level is paused."""
    script = (into_level(1) + "110 capture level.png\n"
              + key(120, "KEY_MENU") + "125 capture paused-by-key.png\n"
              + key(130, "KEY_MENU") + "135 capture resumed-by-key.png\n"
              + tap(140, QUIT_PLACE)
              + key(150, "KEY_MENU") + "155 capture paused-again.png\n"
              + key(160, "KEY_BACK") + "165 capture resumed-by-back.png\n"
              + tap(170, PAUSE_BUTTON) + "180 capture paused-by-button.png\n"
              + tap(190, RESUME) + "200 capture resumed-by-button.png\n"
              + "210 resign\n220 become\n230 capture paused-by-focus.png\n"
              + key(240, "KEY_MENU") + "245 capture resumed-after-focus.png\n"
              + tap(250, QUIT_PLACE) + "270 capture end.png\n")
    code, log = case.run(script, 280)
    expect(code == 0, f"exit code {code}", log)
    expect(lines_in_order(log, ["Level level_1 loaded"] + ["Level paused", "Level resumed"] * 4), "the pauses and resumes", log)
    played = log[:log.index("applicationWillTerminate")]
    expect(played.count("Level paused") == 4 and played.count("Level resumed") == 4, "four pauses and four resumes", log)
    level = case.brightness("level.png")
    for capture in ["paused-by-key.png", "paused-again.png", "paused-by-button.png", "paused-by-focus.png"]:
        expect(case.brightness(capture) < 0.8 * level, f"{capture} shows no pause screen")
    for capture in ["resumed-by-key.png", "resumed-by-back.png", "resumed-by-button.png", "resumed-after-focus.png", "end.png"]:
        expect(case.brightness(capture) > 0.9 * level, f"{capture} still shows the pause screen")


def quick_clicks(case):
    """A press and its release within one frame are a click, on the menus' buttons, the level's
    pause button and the pause screen's. A release that comes in the frame of the next press ends
    its own press first, where it was let go; that next press, held and let go off its button,
    presses nothing."""
    sound_x, sound_y = SOUND
    tile_x, tile_y = TILES[1]
    pause_x, pause_y = PAUSE_BUTTON
    script = (f"40 touch began 0 {sound_x} {sound_y}\n46 touch ended 0 {sound_x} {sound_y}\n"
              + f"46 touch began 0 {sound_x} {sound_y}\n50 touch moved 0 512 200\n52 touch ended 0 512 200\n"
              + tap(60, PLAY, hold=0) + "70 capture levels.png\n"
              + f"80 touch began 0 {tile_x} {tile_y}\n90 touch ended 0 {tile_x} {tile_y}\n"
              + f"90 touch began 0 {pause_x} {pause_y}\n96 touch moved 0 512 400\n98 touch ended 0 512 400\n"
              + "110 capture level.png\n"
              + tap(120, PAUSE_BUTTON, hold=0) + "130 capture paused.png\n"
              + tap(140, RESUME, hold=0) + "160 capture resumed.png\n")
    code, log = case.run(script, 170)
    expect(code == 0, f"exit code {code}", log)
    expect(log.count("name=sound ") == 1, "the sound not switched once", log)
    expect(case.pixel("levels.png", TILE_1_BESIDE_TEXT) == BUTTON_ORANGE, "a quick click on Play left the menu up", log)
    expect(lines_in_order(log, ["Level level_1 loaded", "Level paused", "Level resumed"]), "the level, its pause and resume", log)
    level = case.brightness("level.png")
    expect(case.brightness("paused.png") < 0.8 * level, "the level paused before the quick click on its pause button")
    expect(case.brightness("resumed.png") > 0.9 * level, "a quick click on Resume left the pause screen up")


def notice_tap(case):
    """The notice over the menus covers nothing of the menu's buttons: each shows as it does once
    the notice has gone, pixel for pixel. A tap on the notice only takes it away."""
    save(case, "highscores", "level_1 = = 1\n")
    script = "40 capture notice.png\n" + tap(60, NOTICE) + "120 capture after-tap.png\n"
    code, log = case.run(script, 130)
    expect(code == 0, f"exit code {code}", log)
    expect(case.pixel("notice.png", NOTICE) == NOTICE_PANEL, "the menu shows no notice of the saves left unread", log)
    expect(case.pixel("after-tap.png", NOTICE) != NOTICE_PANEL, "the tap left the notice up", log)
    expect("Logging analytics event" not in log, "the tap on the notice pressed a button", log)
    with Image.open(case.path("notice.png")) as shown, Image.open(case.path("after-tap.png")) as gone:
        for name, box in MENU_BUTTONS.items():
            expect(shown.crop(box).tobytes() == gone.crop(box).tobytes(), f"the notice covers part of {name}")


def broken_level(case):
    """A level file cut in half, and one of random bytes: each start goes back to the level select
    with a message, the game goes on to play a sound level, and the saved high scores stay."""
    data = case.own_data()
    level_1 = os.path.join(data, "levels", "level_1.lua")
    with open(level_1, "rb") as f:
        whole = f.read()
    with open(level_1, "wb") as f:
        f.write(whole[:len(whole) // 2])
    with open(os.path.join(data, "levels", "level_2.lua"), "wb") as f:
        f.write(bytes((i * 7919 + 13) % 256 for i in range(len(whole))))
    saved = save(case, "highscores", "level_3 = { score = 12345, stars = 1 }\n")
    with open(saved, "rb") as f:
        before = f.read()

    script = (tap(40, PLAY) + tap(70, TILES[1]) + "90 capture not-loaded.png\n"
              + tap(100, TILES[2]) + tap(130, TILES[3]) + "250 capture level_3.png\n")
    code, log = case.run(script, 260)
    expect(code == 0, f"exit code {code}", log)
    expect(lines_in_order(log, ["Level level_1 did not load", "Level level_2 did not load", "Level level_3 loaded"]),
           "the broken levels go back to the level select and the next one plays", log)
    expect(log.count("Unable to load level.") == 2 and "Level file levels/level_1.lua: " in log, "the load failures logged", log)
    expect("High score level_3: 12345, 1 stars" in log, "the saved high score read", log)
    with open(saved, "rb") as f:
        expect(f.read() == before, "the saved high scores changed")


def unwritable_documents(case):
    """With a documents folder the game may not write, the start says so on the standard error
    (also with the log off) and on the menu; winning level 1 shows its end screen, and the save
    failure is logged with the file and tried again at the next pause."""
    prefix = without_write_rights(case, case.documents)
    if prefix is None:
        print("unwritable_documents: a folder of mode 500 takes files all the same here; passed over")
        return
    warning = f"The documents directory {case.documents} cannot be written: Permission denied; the game's progress will not be saved"
    code, log = case.run("20 capture menu.png\n", 30, log="0", prefix=prefix)
    expect(code == 0 and log.splitlines() == [warning], f"exit code {code}, the warning alone on the standard error", log)
    expect(case.pixel("menu.png", NOTICE) == NOTICE_PANEL, "the menu shows no notice that progress cannot be saved", log)
    script = WIN_LEVEL_1 + "1400 capture end.png\n1410 resign\n1420 become\n"
    code, log = case.run(script, 1430, prefix=prefix)
    expect(code == 0, f"exit code {code}", log)
    expect("Level complete: level_1" in log, "level 1 was not won", log)
    expect(lines_in_order(log, ["Level complete: level_1", "Unable to save highscores.lua: ", "Game paused",
                                "Unable to save highscores.lua: "]), "the save failure and its retry", log)


def cancelled_touch(case):
    """A drag from the launcher that the system cancels fires nothing; the next drag does. A pause
    and a resume between the two mark in the log where the first one ended."""
    script = (into_level(1) + drag(140, FIRST_SHOT, "cancelled") + key(170, "KEY_MENU") + key(180, "KEY_MENU")
              + drag(200, FIRST_SHOT))
    code, log = case.run(script, 230)
    expect(code == 0, f"exit code {code}", log)
    launches = [line for line in log.splitlines() if "name=shot " in line]
    expect(len(launches) == 1 and lines_in_order(log, ["Level level_1 loaded", "Level paused", "Level resumed", launches[0]]),
           "one orb launched, by the drag that ended", log)


def failing_update(case):
    """A game logic whose "update" fails on every frame after the tenth: the game still draws its
    frames and runs to its frame limit, the failure is logged once with the callback's name and
    the script line, and how often it came again is logged as the game ends."""
    data = case.own_data()
    logic = os.path.join(data, "scripts", "gamelogic.lua")
    plain = case.path("gamelogic.txt")
    case.cipher("decrypt", "data", logic, plain)
    with open(plain) as f:
        text = f.read()
    if not text.endswith("\n"):
        text += "\n"
    failing_line = text.count("\n") + 4
    text += ("local updates, playedUpdate = 0, update\n"
             "function update(dt, dt2)\n"
             "  updates = updates + 1\n"
             "  if updates > 10 then local broken = nil broken.field = 1 end\n"
             "  playedUpdate(dt, dt2)\n"
             "end\n")
    with open(plain, "w") as f:
        f.write(text)
    case.cipher("encrypt", "data", plain, logic)

    code, log = case.run("5 capture before.png\n200 capture after.png\n", 210)
    expect(code == 0, f"exit code {code}", log)
    expect("Exception from game" not in log, "the failure ended the game", log)
    # The interpreter names the file by its whole path.
    failure = f'[string "{logic}"]:{failing_line}: attempt to index local \'broken\' (a nil value)'
    first = [line for line in log.splitlines() if line.startswith('Script error in "update": ')]
    expect(len(first) == 1 and failure in first[0], "the failure logged once, with its script line", log)
    repeats = [line for line in log.splitlines() if line.startswith('Script error in "update" repeated ')]
    expect(len(repeats) == 1 and int(repeats[0].split()[5]) > 150, "the repeats counted once", log)
    expect(len([line for line in log.splitlines() if line.startswith("Script error")]) == 2, "other script errors", log)
    expect(abs(case.brightness("after.png") - case.brightness("before.png")) < 1, "the menu is no longer drawn")


def wrong_saves(case):
    """Saves that decipher under the save key but hold entries of the wrong kind, numbers saved as
    strings of digits among them: each such entry is dropped and logged, the rest is kept, the
    files are kept whole beside themselves, and the game starts with no script error, tells the
    player on the menu and draws its high scores."""
    save(case, "highscores", 'level_1 = { score = "lots", stars = 9 }\nlevel_3 = { score = 12345, stars = 3 }\n'
                             'level_2 = { score = "25000", stars = 2 }\nlevel_4 = { score = 100, stars = "2" }\n')
    save(case, "settings", 'audioEnabled = "yes"\nvolume = 0.5\n')
    code, log = case.run("20 capture menu.png\n" + tap(40, HIGH_SCORES) + "60 capture scores.png\n", 70)
    expect(code == 0, f"exit code {code}", log)
    expect("Script error" not in log, "a script error", log)
    for line in ["Damaged entry level_1 of save file highscores.lua dropped (its score is no number of zero or more)",
                 "Damaged entry level_2 of save file highscores.lua dropped (its score is no number of zero or more)",
                 "Damaged entry level_4 of save file highscores.lua dropped (its stars are no whole number from 0 to 3)",
                 "Damaged entry audioEnabled of save file settings.lua dropped (it is neither true nor false)",
                 "High score level_3: 12345, 3 stars",
                 "Save file highscores.lua kept whole as " + os.path.join(case.documents, "highscores.lua.damaged")]:
        expect(line in log, line, log)
    expect(case.pixel("menu.png", NOTICE) == NOTICE_PANEL, "the menu shows no notice of the entries set aside", log)
    # The high scores panel with its Back button: the button's orange where it stands.
    expect(case.pixel("scores.png", BACK) == BUTTON_ORANGE, "the high scores have no Back button", log)


def unusable_saves(case):
    """Saves the game cannot use cost neither the start nor what they held. Settings whose text
    never ends and high scores that do not compile: the game starts, logs each as damaged, sets it
    aside and tells the player on the menu. High scores the player may not open (mode 000; as root, run without the rights to
    override a file's mode): the game logs the system's reason, sets the file aside with its bytes,
    and the won level 1 saves a new file that its owner can read and write."""
    looping = save(case, "settings", "volume = 0.5\nwhile true do end\n")
    save(case, "highscores", "level_1 = { score = 10, stars = 1 }\nlevel_2 = = 1\n")
    with open(looping, "rb") as f:
        settings = f.read()
    code, log = case.run("20 capture menu.png\n", 30)
    expect(code == 0, f"exit code {code}", log)
    for line in ['Damaged save file highscores.lua left unread (it does not compile: [string "highscores.lua"]:2: ',
                 "Save file highscores.lua set aside as " + os.path.join(case.documents, "highscores.lua.damaged"),
                 "Damaged save file settings.lua left unread (it does not run: settings.lua ran past its budget of ",
                 "Save file settings.lua set aside as " + os.path.join(case.documents, "settings.lua.damaged")]:
        expect(line in log, line, log)
    with open(looping + ".damaged", "rb") as f:
        expect(f.read() == settings, "the damaged settings' bytes are not kept")
    expect(case.pixel("menu.png", NOTICE) == NOTICE_PANEL, "the menu shows no notice of the saves left unread", log)

    saved = save(case, "highscores", "level_2 = { score = 700, stars = 2 }\n")
    with open(saved, "rb") as f:
        held = f.read()
    os.chmod(saved, 0)
    prefix = ["setpriv", "--bounding-set", "-dac_override,-dac_read_search"] if os.geteuid() == 0 else []
    if subprocess.run(prefix + ["cat", saved], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0:
        print("unusable_saves: a file of mode 000 opens all the same here; the unreadable high scores are passed over")
        return
    code, log = case.run(WIN_LEVEL_1 + "1400 capture end.png\n", 1410, prefix=prefix)
    expect(code == 0, f"exit code {code}", log)
    aside = saved + ".unreadable"
    expect(lines_in_order(log, ["Save file highscores.lua cannot be read (Permission denied); its progress starts over",
                                "Save file highscores.lua set aside as " + aside, "Level complete: level_1"]),
           "the unreadable high scores logged with the reason and set aside, then level 1 won", log)
    expect("Unable to save" not in log, "the won level was not saved", log)
    os.chmod(aside, 0o600)
    with open(aside, "rb") as f:
        expect(f.read() == held, "the unreadable high scores' bytes are not kept")
    expect(os.stat(saved).st_mode & 0o600 == 0o600, f"the new high scores have mode {oct(os.stat(saved).st_mode)}")
    expect(subprocess.run(prefix + ["cat", saved], stdout=subprocess.DEVNULL).returncode == 0, "the new high scores cannot be read")
    saved_highscore(case, "level_1")


def messages(case):
    """Each failure says why on its own line: game logic that does not decipher, a data directory
    that is not there (a wrong command line, exit code 2), one that holds no game (the folder
    looked in, without the words of a failure in play), and a documents path that is no folder (a
    wrong command line)."""
    data = case.own_data()
    with open(os.path.join(data, "scripts", "gamelogic.lua"), "wb") as f:
        f.write(bytes(range(64)))
    code, log = case.run("", 10)
    expect(code != 0, "the game started without its logic", log)
    logic = os.path.join(data, "scripts", "gamelogic.lua")
    expect(f"The game logic {logic} could not be loaded: it does not decipher under the data key" in log, "the reason", log)
    expect(all(line.strip() != "EXCEPTION:" for line in log.splitlines()), "a bare EXCEPTION line", log)
    expect("Exception from game" not in log, "a failed start told as a failure in play", log)

    absent = case.path("absent")
    code, log = case.run("", 10, data=absent)
    expect(code == 2, f"exit code {code} for a data directory that is not there", log)
    expect(f"The data directory {absent} is missing: No such file or directory" in log, "the missing data directory", log)

    empty = case.path("empty")
    os.makedirs(empty)
    code, log = case.run("", 10, log="0", data=empty)
    expect(code == 1, f"exit code {code} for a data directory that holds no game", log)
    missing = f"The data folder {empty}/ holds no game data: {empty}/scripts/gamelogic.lua is missing"
    expect(log.splitlines() == [missing], "the empty data directory, named alone as the folder looked in", log)

    shutil.rmtree(case.documents)
    with open(case.documents, "w") as f:
        f.write("not a folder")
    case.bundle = None
    code, log = case.run(tap(40, MENU_QUIT), 60)
    expect(code == 2, f"exit code {code} for a documents directory that is a file", log)
    expect(f"The documents directory {case.documents} cannot be opened: Not a directory" in log, "the documents file", log)


def save_and_quit_failing(case):
    """Save and quit that cannot save (a documents folder the game may not write, after a win that
    could not be saved either) stays, and shows why: Try again fails again and stays, Back goes
    back to the menu, and Quit without saving quits, once."""
    prefix = without_write_rights(case, case.documents)
    if prefix is None:
        print("save_and_quit_failing: a folder of mode 500 takes files all the same here; passed over")
        return
    script = (WIN_LEVEL_1 + tap(1400, END_LEVELS_OF_THREE) + tap(1430, BACK) + tap(1460, MENU_QUIT) + "1480 capture failed.png\n"
              + tap(1500, TRY_AGAIN) + "1520 capture again.png\n" + tap(1540, FAILURE_BACK) + "1560 capture menu.png\n"
              + tap(1580, MENU_QUIT) + tap(1610, QUIT_UNSAVED))
    code, log = case.run(script, 1700, prefix=prefix)
    expect(code == 0, f"exit code {code}", log)
    expect(lines_in_order(log, ["Unable to save highscores.lua: ", "Level complete: level_1", "Unable to save highscores.lua: ",
                                "Save and quit stopped", "Unable to save highscores.lua: ", "Save and quit stopped",
                                "Unable to save highscores.lua: ", "Save and quit stopped", "Logging analytics event: name=game_quit"]),
           "each Save and quit that failed stopped, until Quit without saving", log)
    expect(log.count("name=game_quit") == 1, "the game quit more than once or not at all", log)
    for capture in ["failed.png", "again.png"]:
        expect(case.pixel(capture, TRY_AGAIN_BESIDE_TEXT) == BUTTON_ORANGE, f"{capture} shows no Try again", log)
        expect(case.pixel(capture, PLAY_BESIDE_TEXT) != BUTTON_ORANGE, f"{capture} shows the menu's Play", log)
    expect(case.pixel("menu.png", PLAY_BESIDE_TEXT) == BUTTON_ORANGE, "Back did not go back to the menu", log)


def release_and_press(case):
    """A release of the aim and a new press within one frame, headless and in a window (where the
    script's touches reach the game as the mouse's do, through the window system's event queue):
    the release fires the shot aimed where it was let go, and the press is the trick of the orb just
    fired. The press is on the launch point, where a pull would fire nothing."""
    # The drag's release comes at frame 154; the press after it in the script, in the same frame.
    x, y = FIRST_SHOT[0]
    script = into_level(1) + drag(140, FIRST_SHOT) + f"154 touch began 0 {x} {y}\n160 touch ended 0 {x} {y}\n"
    for window in [False, True]:
        where = "in a window" if window else "headless"
        code, log = case.run(script, 200, window=window)
        expect(code == 0, f"exit code {code} {where}", log)
        shots = [line for line in log.splitlines() if "name=shot " in line]
        expect(len(shots) == 1, f"the aimed shot was not fired {where}", log)
        expect(lines_in_order(log, [shots[0], "Shot 1: the orb's trick (boost)"]), f"the press was not the orb's trick {where}", log)


def unserved_display():
    """The name of a local X display that no server serves: one without a socket, of a number far
    above those that virtual X servers take first."""
    number = 32000
    while os.path.exists(f"/tmp/.X11-unix/X{number}"):
        number += 1
    return f":{number}"


def options(case):
    """The program's options do what they say: GAME_LOG=0 and an empty GAME_LOG are quiet, --output
    makes its folder, --data takes the data folder itself, a capture that the run never reached
    because the player chose Save and quit fails the run, and a start with neither a display nor
    --headless ends at once, saying why, rather than run unseen; so does one whose display cannot be
    opened, naming it."""
    runtime = case.path("runtime")
    os.makedirs(runtime)
    unseen = {name: value for name, value in os.environ.items() if name not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    done = subprocess.run(case.command("", 5), stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          env=dict(unseen, XDG_RUNTIME_DIR=runtime, GAME_LOG="0"))
    log = done.stdout.decode("utf-8", "replace")
    expect(done.returncode == 2 and log.splitlines() == ["no display: set DISPLAY or run with --headless"],
           f"without a display: exit code {done.returncode}", log)
    display = unserved_display()
    done = subprocess.run(case.command("", 5), stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          env=dict(unseen, DISPLAY=display, XDG_RUNTIME_DIR=runtime, GAME_LOG="0"))
    log = done.stdout.decode("utf-8", "replace")
    expect(done.returncode == 2 and log.splitlines() == [f"the display {display} could not be opened: no X server there lets "
                                                        "the game connect; set DISPLAY to one that does or run with --headless"],
           f"with a display that cannot be opened: exit code {done.returncode}", log)
    for quiet in ["0", ""]:
        code, log = case.run("", 5, log=quiet)
        expect(code == 0 and "GameCenter support" not in log and "Loading" not in log, f"GAME_LOG={quiet!r} logs", log)
    made = case.path("made/for/captures")
    code, log = case.run("3 capture first.png\n", 5, output=made, data=case.data)
    expect(code == 0 and os.path.isfile(os.path.join(made, "first.png")), "the capture into a new folder", log)
    code, log = case.run(tap(40, MENU_QUIT) + "100 capture after-quit.png\n", 200, data=case.data)
    expect(code != 0, "a capture never reached passed", log)
    expect("Input script line 3 (100 capture after-quit.png) never ran" in log, "the capture not named", log)


def back_key_and_focus(case):
    """The Back key goes back in the menus and pauses a level; a level that lost the focus comes
    back paused, whatever keys arrived while it was away."""
    script = (tap(40, PLAY) + key(60, "KEY_BACK") + "70 capture menu-again.png\n"
              + tap(80, PLAY) + tap(110, TILES[1]) + "150 capture level.png\n"
              + "160 resign\n" + key(170, "KEY_MENU") + "180 become\n190 capture back.png\n")
    code, log = case.run(script, 200)
    expect(code == 0, f"exit code {code}", log)
    expect(lines_in_order(log, ["Level level_1 loaded", "Level paused", "Game paused", "Game resumed"]), "the pause", log)
    expect("Level resumed" not in log, "the level ran on after the focus came back", log)
    expect(case.brightness("back.png") < 0.8 * case.brightness("level.png"), "no pause screen after the focus came back")
    expect(case.pixel("menu-again.png", PLAY_BESIDE_TEXT) == BUTTON_ORANGE, "Back did not return to the menu")


def escape_in_window(case):
    """In a window Escape is the Back key: it pauses a level and resumes it."""
    script = into_level(1) + key(120, "ESCAPE") + key(140, "ESCAPE") + "160 close\n"
    code, log = case.run(script, 160, window=True)
    expect(code == 0, f"exit code {code}", log)
    expect(lines_in_order(log, ["Level level_1 loaded", "Level paused", "Level resumed"]), "Escape did not pause and resume", log)


def leaderboards_in_window(case):
    """In a window on a virtual X server, which has no fonts of its own, the leaderboard screen is
    drawn over the menu and Escape closes it."""
    script = tap(40, LEADERBOARDS) + "50 capture leaderboards.png\n" + key(60, "ESCAPE") + "70 capture menu.png\n80 close\n"
    code, log = case.run(script, 100, window=True)
    expect(code == 0, f"exit code {code}", log)
    panel = case.pixel("leaderboards.png", (380, 300))
    expect(panel[0] < 60 and panel[2] > 60, f"no alert panel at (380, 300): {panel}", log)
    expect(case.pixel("menu.png", (380, 330)) == BUTTON_ORANGE, "the alert is still up after Escape", log)


def news_in_window(case):
    """In a window the menu's news page is drawn in its rectangle, in front of the menu, and Close
    takes it away. The page loads in its own time, which a scripted run in a window waits for
    before each refresh as a headless one does: the capture comes once the page has faded in."""
    script = tap(30, NEWS) + "90 capture news.png\n" + tap(100, NEWS_CLOSE) + "130 capture menu.png\n140 close\n"
    code, log = case.run(script, 160, window=True)
    expect(code == 0, f"exit code {code}", log)
    header, body = case.pixel("news.png", (120, 100)), case.pixel("news.png", (500, 560))
    expect(header[0] > 200 and header[2] < 80, f"no orange header of the page at (120, 100): {header}", log)
    expect(min(body) > 200, f"no light body of the page at (500, 560): {body}", log)
    expect(case.pixel("menu.png", (120, 100)) != header, "the page is still up after Close", log)


class VirtualDisplay:
    """An X server of the case's own on a free display number, as xvfb-run starts one; ended by
    end() or when the case leaves it, and then it closes its clients' connections and removes its
    files. It serves one client after another: it does not reset when its last client leaves,
    which refuses the next one meanwhile (the game, as the X utilities come and go before it)."""

    def __init__(self):
        ready, told = os.pipe()
        self.server = subprocess.Popen(["Xvfb", "-displayfd", str(told), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                                        "-noreset"],
                                       pass_fds=(told,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(told)
        number = b""
        while not number.endswith(b"\n"):
            more = os.read(ready, 16)
            expect(more, "the virtual X server did not start")
            number += more
        os.close(ready)
        self.name = ":" + number.decode().strip()

    def end(self):
        self.server.terminate()
        self.server.wait()

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.end()


def start_on(display, command):
    """The game started by the command on the display, its log read as it comes: the game's process,
    and what waits for its end and gives its exit code and its log."""
    environment = dict(os.environ, GAME_LOG="1", DISPLAY=display.name)
    game = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=environment)
    output = []
    reader = threading.Thread(target=lambda: output.append(game.stdout.read()))
    reader.start()

    def finish():
        code = game.wait()
        reader.join()
        return code, output[0].decode("utf-8", "replace")
    return game, finish


# Tries of display_gone, each with the X server ended a little later after the leaderboard box
# came up (seconds), so that the end meets the game at varied moments of its frame.
DISPLAY_GONE_TRIES = 10
DISPLAY_GONE_STAGGER = 0.05
# Between two looks for the leaderboard box's capture, which the game writes without a word.
DISPLAY_GONE_LOOK = 0.02
# The lines that say what ended the game once its display was gone: its own loop, its watch of the
# display when the game did not end by itself, or the window system's library when a request of
# the game met the end.
DISPLAY_GONE_ENDINGS = {"The display went away: the application ends": "by itself",
                        "The display went away and the application did not end: it is ended": "by its watch",
                        "XIO:  fatal IO error": "by the window system's library"}
# What the sanitizers print for a memory fault they catch, which they end with exit code 1.
MEMORY_FAULTS = ["ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"]


def display_gone(case):
    """The X server ending under the game's window, with the leaderboard box open and the sound
    playing (the null sound driver of the tests), ends the game with an exit code, never by a
    signal or a memory fault, however the end meets the game's threads; the game ends by itself or
    by its watch of the display, and is never ended by the case."""
    command = case.command(tap(40, LEADERBOARDS) + "50 capture leaderboards.png\n", 1000000)
    shown = case.path("leaderboards.png")
    for attempt in range(DISPLAY_GONE_TRIES):
        if os.path.exists(shown):
            os.remove(shown)
        with VirtualDisplay() as display:
            game, finish = start_on(display, command)
            while not os.path.exists(shown) and game.poll() is None:
                time.sleep(DISPLAY_GONE_LOOK)
            time.sleep(attempt * DISPLAY_GONE_STAGGER)
            running = game.poll() is None
            display.end()
            code, log = finish()
        case.keep_log(log)
        expect(running, f"try {attempt}: the game ended by itself with exit code {code} before its display went away, "
                        f"{'after' if os.path.exists(shown) else 'before'} its leaderboard box came up", log)
        expect(code >= 0, f"try {attempt}: the game ended by signal {signal.Signals(-code).name if code < 0 else ''}", log)
        expect(code != 0, f"try {attempt}: the game ended as if nothing had happened", log)
        for fault in MEMORY_FAULTS:
            expect(fault not in log, f"try {attempt}: a memory fault", log)
        endings = [how for line in log.splitlines() for start, how in DISPLAY_GONE_ENDINGS.items() if line.startswith(start)]
        expect(endings, f"try {attempt}: the game ended with exit code {code} and no word of why", log)
        print(f"try {attempt}: exit code {code}, ended {', then '.join(endings)}")


# The game's name, as its window is to bear it from the moment it is shown.
GAME_NAME = "Topple Towers"
# Between two looks at the windows shown while the game starts (seconds).
WINDOW_LOOK = 0.01


def shown_windows(display):
    """The title and class (its instance and class names) of each top-level window shown on the
    display, read with the X utilities: a window's map state is read before its names, which the
    game sets before it first shows the window. A window gone between the two looks is left out."""
    def tool(*arguments):
        done = subprocess.run(list(arguments) + ["-display", display], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        return done.stdout.decode("utf-8", "replace") if done.returncode == 0 else ""
    shown = []
    for window in re.findall(r"^\s+(0x[0-9a-f]+) ", tool("xwininfo", "-root", "-children"), re.M):
        if "Map State: IsViewable" not in tool("xwininfo", "-id", window):
            continue
        names = tool("xprop", "-id", window, "WM_NAME", "WM_CLASS")
        if not names:
            continue
        title = re.search(r'^WM_NAME\([A-Z0-9_]+\) = "(.*)"$', names, re.M)
        classes = re.search(r'^WM_CLASS\([A-Z0-9_]+\) = "(.*)", "(.*)"$', names, re.M)
        shown.append((title.group(1) if title else None, classes.groups() if classes else None))
    return shown


def window_name(case):
    """A desktop's task bar names the game's window by its title and groups it by its class from
    the moment it is shown: both name the game from then on, before the game's texts have loaded
    as after."""
    command = case.command("60 capture menu.png\n", 70)
    seen = []
    with VirtualDisplay() as display:
        game, finish = start_on(display, command)
        while game.poll() is None:
            seen += [window for window in shown_windows(display.name) if window not in seen]
            time.sleep(WINDOW_LOOK)
        code, log = finish()
    case.keep_log(log)
    expect(code == 0 and os.path.exists(case.path("menu.png")), f"the game did not show its menu (exit code {code})", log)
    expect(seen, "the game's window was never seen shown", log)
    expect(seen == [(GAME_NAME, (GAME_NAME, GAME_NAME))], f"the window was shown as {seen}", log)


def screens(case):
    """The leaderboard screen names the levels as the game does and stays drawn over the menu until
    it is answered, and the end screen of a lost level lays its two buttons out as a pair, centred."""
    script = (tap(40, LEADERBOARDS) + "50 capture leaderboards.png\n" + tap(52, PLAY) + "60 answer 0\n"
              + "66 capture menu.png\n" + tap(70, PLAY) + tap(100, TILES[1])
              + "".join(drag(140 + 200 * i, [(240, 576), (240, 600), (240, 620)]) for i in range(3))
              + "900 capture lost.png\n")
    code, log = case.run(script, 910)
    expect(code == 0, f"exit code {code}", log)
    expect("Alert: Leaderboards\nLevel 1\n" in log and "\nlevel_1\n" not in log, "the leaderboard titles", log)
    # The alert's dark blue panel in the middle of the dimmed menu, which took the tap on Play; gone
    # once answered. The panel is opaque: beside its text it is one colour over the sky and over
    # the menu's Sound button.
    panel = case.pixel("leaderboards.png", (380, 300))
    expect(panel[0] < 60 and panel[2] > 60, f"no alert panel at (380, 300): {panel}")
    over_sound = case.pixel("leaderboards.png", (380, 438))
    expect(over_sound == panel, f"the Sound button shows through the alert's panel: {over_sound}, {panel} over the sky")
    expect(case.pixel("menu.png", (780, 700)) == BUTTON_ORANGE, "no Leaderboards button at (780, 700)")
    expect(case.pixel("leaderboards.png", (780, 700)) != BUTTON_ORANGE, "the menu is not dimmed under the alert")
    expect(case.pixel("menu.png", (380, 330)) == BUTTON_ORANGE, "the alert is still up after its answer")
    expect("Level failed: level_1" in log, "level 1 was not lost", log)
    x, y = END_BUTTONS
    expect(case.pixel("lost.png", (x, y)) != BUTTON_ORANGE, "a button in the middle of the end panel")
    for side in [x - 98, x + 98]:
        expect(case.pixel("lost.png", (side, y)) == BUTTON_ORANGE, f"no button at {side}")


def play_winning_script(case, level):
    """The game's exit code and log after the level's recorded winning script, played to its last
    event."""
    with open(os.path.join(WINNING_SCRIPTS, level + ".script")) as f:
        script = f.read()
    frames = [int(line.split()[0]) for line in script.splitlines() if line.split() and not line.lstrip().startswith("#")]
    return case.run(script, frames[-1] + 1)


def every_tower(case):
    """"Every tower" (every level cleared) counts how far the player is: the share of the levels
    won, which the game service keeps from one run to the next and its achievements screen shows,
    the screen captured each time; levels won while the service kept nothing count at the next
    start."""
    def win(level):
        code, log = play_winning_script(case, level)
        expect(code == 0 and f"Level complete: {level} " in log, f"{level} was not won (exit code {code})", log)

    def shown(capture):
        code, log = case.run(tap(40, ACHIEVEMENTS) + f"60 capture {capture}\n70 answer 0\n", 80)
        expect(code == 0 and "Alert: Achievements\n" in log, f"no achievements screen (exit code {code})", log)
        found = re.search(r"^Every tower: (.*)$", log, re.M)
        expect(found is not None, "no \"Every tower\" on the achievements screen", log)
        return found.group(1)

    win("level_1")
    progress = shown("achievements-1.png")
    expect(progress == "16% done", f"one level of six cleared reads \"{progress}\"")
    win("level_2")
    win("level_3")
    progress = shown("achievements-3.png")
    expect(progress == "50% done", f"three levels of six cleared read \"{progress}\"")
    # Levels cleared while the service kept nothing of them count from the next start.
    shutil.rmtree(case.path("library"))
    progress = shown("achievements-new-service.png")
    expect(progress == "50% done", f"three levels of six cleared before the service kept them read \"{progress}\"")


def saved_highscore(case, level):
    """The score and stars that the high scores saved in the documents folder hold for a level,
    deciphered under the save key as the game reads them."""
    plain = case.path("highscores.txt")
    case.cipher("decrypt", "save", os.path.join(case.documents, "highscores.lua"), plain)
    with open(plain) as f:
        text = f.read()
    entry = re.search(r"^" + re.escape(level) + r" = \{(.*?)^\}", text, re.M | re.S)
    expect(entry is not None, f"no entry for {level} in the saved high scores:\n{text}")
    values = dict(re.findall(r"^\s*(\w+) = ([-+.0-9eE]+),?$", entry.group(1), re.M))
    expect("score" in values and "stars" in values, f"the saved entry of {level} lacks its score or stars:\n{text}")
    return float(values["score"]), float(values["stars"])


def won_level(case, level):
    """A level played from the menu to its end screen by its recorded input script, which ends with
    a capture of that screen: the level is won on the way, with no script error, and the saved high
    scores hold the score and stars the end screen shows."""
    code, log = play_winning_script(case, level)
    expect(code == 0, f"exit code {code}", log)
    won = re.findall(r"^Level complete: " + re.escape(level) + r" score (\d+), (\d) stars$", log, re.M)
    expect(len(won) == 1, f"{level} was not won", log)
    for failure in ["Level failed", "Script error", "EXCEPTION", "Unable to"]:
        expect(failure not in log, f"\"{failure}\" in the log", log)
    score, stars = (int(value) for value in won[0])
    expect(saved_highscore(case, level) == (score, stars), f"the saved high score of {level} is not the {score} with {stars} stars shown")


CASES = {f.__name__: f for f in [pause_and_resume, quick_clicks, notice_tap, broken_level, unwritable_documents, cancelled_touch, failing_update,
                                 wrong_saves, unusable_saves, messages, save_and_quit_failing, release_and_press, options, every_tower, window_name,
                                 back_key_and_focus, escape_in_window, leaderboards_in_window, news_in_window, display_gone, screens,
                                 won_level]}


def main(argv):
    """Cases that take more (won_level: the level's name) find it after OUTPUT."""
    name, game, data, datacipher, out = argv[1:6]
    CASES[name](Case(game, data, datacipher, out), *argv[6:])
    print(f"{name}: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
