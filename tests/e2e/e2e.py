#!/usr/bin/env python3
"""Acceptance suite: runs the built program as a user would, on a real X server.

Each case starts the program in a fresh folder with its own pictures and saved game, types
keys and clicks buttons at their screen positions with xdotool, reads the window's pixels
from screenshots (ImageMagick) and the files the program leaves behind.

usage: e2e.py PROGRAM SOURCE_DIR OUTPUT_DIR [case ...]
Exit 0 when every case passes, 1 when one fails, 77 when no X server can be started or every
case was skipped; a case whose own tools are missing (the sound server for the spoken words)
is skipped. CTest runs each case on its own (tests e2e.<case>), each with its own X servers.
Screenshots of failing cases are kept in OUTPUT_DIR (of every case with E2E_KEEP=1).
"""

import atexit
import contextlib
import os
import random
import re
import select
import shutil
import signal
import sqlite3
import struct
import subprocess
import sys
import tempfile
import threading
import time
import traceback

CONVERT = "/usr/bin/convert"
IMPORT = "/usr/bin/import"
COMPARE = "/usr/bin/compare"
AQUA = (0, 255, 255)
GLYPH_BG = (87, 255, 255)
TITLE = "Vistalou ?"

# Catalogue entries the cases use: index -> (name, code).
CANARD = 100


class Skip(Exception):
    pass


class Failure(Exception):
    pass


def check(cond, message):
    if not cond:
        raise Failure(message)


def run(args, **kw):
    return subprocess.run(args, check=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          text=True, **kw).stdout


# How long a wait goes on before it fails, and for a program to start or end: generous, for a
# machine with two cores, busy besides, and the sanitizers' build. A wait ends as soon as its
# condition holds.
DEADLINE = 30.0
START = 60.0


def wait_for(what, predicate, timeout=DEADLINE, step=0.1):
    end = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > end:
            raise Failure("timed out waiting for " + what)
        time.sleep(step)


# ---------------------------------------------------------------------------------------------
# Pixel art, read from the same masters the program embeds.

def read_xpm(path):
    """Returns the rows of an XPM file as lists of (r, g, b) or None for transparent."""
    strings = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line.startswith('"'):
                strings.append(line[1:line.index('"', 1)])
    w, h, ncolors, cpp = (int(v) for v in strings[0].split()[:4])
    palette = {}
    for entry in strings[1:1 + ncolors]:
        key, rest = entry[:cpp], entry[cpp:].split()
        value = rest[rest.index("c") + 1]
        palette[key] = None if value.lower() == "none" else (
            int(value[1:3], 16), int(value[3:5], 16), int(value[5:7], 16))
    rows = []
    for s in strings[1 + ncolors:1 + ncolors + h]:
        rows.append([palette[s[i:i + cpp]] for i in range(0, w * cpp, cpp)])
    return rows


def cells(rows, h):
    return [rows[i:i + h] for i in range(0, len(rows), h)]


class Art:
    def __init__(self, source):
        g = os.path.join(source, "assets", "glyphs")
        self.glyphs = {1: cells(read_xpm(os.path.join(g, "Alphabet.xpm")), 29),
                       2: cells(read_xpm(os.path.join(g, "AlphaMin.xpm")), 29),
                       3: cells(read_xpm(os.path.join(g, "AlphaMaj.xpm")), 29)}
        self.icons = cells(read_xpm(os.path.join(source, "assets", "icons", "Touches.xpm")), 32)
        self.digits = cells(read_xpm(os.path.join(g, "Chiffres.xpm")), 10)


# The glyph index of a character of a name, as the game draws it.
ACCENTS = "âàéêèëîïôöûùüç"
PLAIN = "aaeeeeiioouuuc"


def glyph_index(c, style):
    if c == " ":
        return 27
    if c == "'":
        return 28
    if c == "-":
        return 29
    if c in ACCENTS:
        i = ACCENTS.index(c)
        return ord(PLAIN[i]) - 97 if style == 3 else 30 + i
    return ord(c) - 97


# ---------------------------------------------------------------------------------------------
# The X server and the program.

# The helpers the suite starts (X servers, window managers), each the leader of a process group
# of its own, stopped whatever happens: by the case's finally, by close(), at exit.
HELPERS = []
# Every process the suite starts carries this variable in its environment, so that the end of
# the run can tell whether one is left, whoever started it.
RUN_MARK = "VISTALOU_E2E_RUN"


def start_helper(args, **kw):
    """Starts a server of the suite's: in a process group of its own, so that whatever it
    starts ends with it, and sent SIGTERM by the kernel if the suite itself is killed."""
    p = subprocess.Popen(["setpriv", "--pdeathsig", "TERM", "--"] + list(args),
                         start_new_session=True, stdin=subprocess.DEVNULL, **kw)
    HELPERS.append(p)
    return p


def helper_alive(p):
    """Whether the helper runs, without reaping it: until it is reaped, its process group's id
    cannot go to another process, so stop_helper signals only the suite's own."""
    if p.returncode is not None:
        return False
    try:
        return os.waitid(os.P_PID, p.pid, os.WEXITED | os.WNOHANG | os.WNOWAIT) is None
    except ChildProcessError:
        return False


def stop_helper(p, grace=10.0):
    """SIGTERM to the helper's group, SIGKILL to what is left of it after the grace time."""
    if p.returncode is None:
        with contextlib.suppress(ProcessLookupError):
            os.killpg(p.pid, signal.SIGTERM)
        end = time.monotonic() + grace
        while helper_alive(p) and time.monotonic() < end:
            time.sleep(0.05)
        # The leader, ended or not, is not reaped yet: the group is still the helper's.
        with contextlib.suppress(ProcessLookupError):
            os.killpg(p.pid, signal.SIGKILL)
        p.wait()
    if p in HELPERS:
        HELPERS.remove(p)


def stop_helpers():
    # Window managers first, then their servers.
    for p in reversed(list(HELPERS)):
        stop_helper(p)


def leftovers():
    """The processes other than the suite itself that carry this run's mark."""
    mark = ("%s=%s" % (RUN_MARK, os.environ.get(RUN_MARK, ""))).encode()
    found = []
    for pid in os.listdir("/proc"):
        if not pid.isdigit() or int(pid) == os.getpid():
            continue
        try:
            with open("/proc/%s/environ" % pid, "rb") as f:
                if mark not in f.read().split(b"\0"):
                    continue
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                found.append("%s (%s)" % (f.read().replace(b"\0", b" ").decode(
                    errors="replace").strip(), pid))
        except OSError:
            continue        # ended meanwhile, or not ours to read
    return found


def tail(path, lines=5):
    try:
        with open(path, errors="replace") as f:
            return " | ".join(f.read().splitlines()[-lines:])
    except OSError:
        return ""


class Display:
    """An X server of its own, with openbox unless wm is False (a kiosk); close() stops
    both, and so does a failure to start either."""

    def __init__(self, out, size=(1024, 768), wm=True, logs=None):
        self.out, self.size = out, size
        for tool in ("Xvfb", "openbox", "xdotool", "xwininfo", "xprop", "setpriv"):
            if not shutil.which(tool):
                raise Skip(tool + " is not installed")
        if not os.path.exists(CONVERT) or not os.path.exists(IMPORT):
            raise Skip("ImageMagick is not installed")
        self.xvfb = self.wm = None
        self.want_wm = wm
        self.last_click = None
        tag = "%dx%d" % size
        self.xvfb_log = os.path.join(logs or out, "xvfb-%s.log" % tag)
        self.wm_log = os.path.join(logs or out, "openbox-%s.log" % tag)
        self.runtime = tempfile.mkdtemp(prefix="e2e-runtime-")
        os.chmod(self.runtime, 0o700)
        try:
            self.start()
        except BaseException:
            self.close()
            raise

    def start(self):
        # The server takes the first free display number itself and writes it once it takes
        # clients. -noreset: by default it resets when its last client leaves, and a client
        # that comes during the reset, the window manager as the game, fails to connect.
        reader, writer = os.pipe()
        try:
            with open(self.xvfb_log, "w") as log:
                self.xvfb = start_helper(
                    ["Xvfb", "-displayfd", str(writer), "-noreset", "-screen", "0",
                     "%dx%dx24" % self.size, "-ac", "-nolisten", "tcp"],
                    pass_fds=(writer,), stdout=log, stderr=subprocess.STDOUT)
            os.close(writer)
            writer = None
            number = b""
            end = time.monotonic() + 60
            while not number.endswith(b"\n"):
                left = end - time.monotonic()
                if left <= 0 or not select.select([reader], [], [], left)[0]:
                    raise Skip("the X server did not start in 60 s: " + tail(self.xvfb_log))
                chunk = os.read(reader, 16)
                if not chunk:
                    raise Skip("the X server ended: " + tail(self.xvfb_log))
                number += chunk
        finally:
            os.close(reader)
            if writer is not None:
                os.close(writer)
        self.name = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.name)
        self.env.pop("QT_QPA_PLATFORM", None)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env["XDG_RUNTIME_DIR"] = self.runtime
        # The game's own settings (the voice's switch) stay out of the user's folder.
        self.env["XDG_CONFIG_HOME"] = os.path.join(self.runtime, "config")
        if not self.want_wm:
            return
        with open(self.wm_log, "w") as log:
            self.wm = start_helper(["openbox"], env=self.env, stdout=log,
                                   stderr=subprocess.STDOUT)

        def managing():
            if not helper_alive(self.wm):
                raise Failure("the window manager ended: " + tail(self.wm_log))
            return "window id" in subprocess.run(
                ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env, text=True,
                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
        wait_for("the window manager on %s" % self.name, managing, timeout=60)

    def x(self, *args):
        return run(list(args), env=self.env)

    def screenshot(self, path):
        # import fails now and then when a window changes while it reads the screen (a game
        # going to full screen, busy besides): taken again, and said whole if that goes on.
        for attempt in range(3):
            try:
                self.x(IMPORT, "-window", "root", path)
                return Shot(path)
            except subprocess.CalledProcessError as e:
                if attempt == 2:
                    raise Failure("screenshot %s: %s" % (os.path.basename(path),
                                                         (e.stderr or "").strip())) from e
                time.sleep(0.2)

    def close(self):
        for p in (self.wm, self.xvfb):
            if p is not None:
                stop_helper(p)
        self.wm = self.xvfb = None
        shutil.rmtree(self.runtime, ignore_errors=True)


class Shot:
    """A screenshot whose pixels are read as RGB."""

    def __init__(self, path):
        self.path = path
        header = run([CONVERT, path, "-format", "%w %h", "info:"]).split()
        self.w, self.h = int(header[0]), int(header[1])
        raw = subprocess.run([CONVERT, path, "-depth", "8", "rgb:-"], check=True,
                             stdout=subprocess.PIPE).stdout
        self.raw = raw

    def pixel(self, x, y):
        i = 3 * (y * self.w + x)
        return tuple(self.raw[i:i + 3])


class Game:
    """The program started in a folder, and its main window on screen."""

    def __init__(self, display, program, folder, user=None, wait_main=True, options=(), zoom=1,
                 full_screen=False, client=(331, 291)):
        """options go to the program; its window is looked for at the zoom, or filling the
        screen with the game centred; client is its size at zoom 1 (taller with the letters on
        the screen)."""
        self.d = display
        self.folder = folder
        self.zoom, self.full_screen, self.client = zoom, full_screen, client
        args = [program] + list(options)
        if user is not None:
            args = ["setpriv", "--reuid=%d" % user, "--regid=%d" % user, "--clear-groups"] + args
        # Its output goes to a file: a pipe nobody reads would stop it once full.
        Game.started += 1
        self.log_path = os.path.join(display.out, "game-%d.log" % Game.started)
        with open(self.log_path, "w") as log:
            self.proc = subprocess.Popen(args, cwd=folder, env=display.env,
                                         stdin=subprocess.DEVNULL, stdout=log,
                                         stderr=subprocess.STDOUT)
        self.window = None
        if wait_main:
            try:
                self.wait_main()
            except BaseException:
                self.stop()
                raise

    started = 0

    def wait_main(self):
        def found():
            if self.proc.poll() is not None:
                raise Failure("the program ended (%d): %s" % (self.proc.returncode,
                                                              tail(self.log_path)))
            return self.find_main()
        self.window = wait_for("the main window", found, timeout=START)
        self.activate()

    @property
    def origin(self):
        """The top left corner of the game in the main window, read at every use: the window
        manager may still be placing the window when it is first seen."""
        x, y = self.client_origin(self.window)
        if self.full_screen:
            w, h = self.d.size
            x, y = x + (w - self.client[0] * self.zoom) // 2, y + (h - self.client[1] * self.zoom) // 2
        return x, y

    def windows(self, name):
        r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name],
                           env=self.d.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                           text=True)
        return r.stdout.split()

    def geometry(self, wid):
        info = self.d.x("xwininfo", "-id", wid)
        vals = {}
        for line in info.splitlines():
            line = line.strip()
            for key in ("Absolute upper-left X:", "Absolute upper-left Y:", "Width:", "Height:"):
                if line.startswith(key):
                    vals[key] = int(line[len(key):])
        return (vals["Absolute upper-left X:"], vals["Absolute upper-left Y:"],
                vals["Width:"], vals["Height:"])

    def find_main(self):
        size = self.d.size if self.full_screen else (self.client[0] * self.zoom,
                                                     self.client[1] * self.zoom)
        for wid in self.windows("^Vistalou \\?$"):
            try:
                if self.geometry(wid)[2:] == size:
                    return wid
            except subprocess.CalledProcessError:
                pass
        return None

    def error_box(self):
        """The program's error box: a window of its title that is not the main window."""
        for wid in self.windows("^Vistalou \\?$"):
            try:
                if self.geometry(wid)[2:] != self.client:
                    return wid
            except subprocess.CalledProcessError:
                pass
        return None

    def client_origin(self, wid):
        x, y, _, _ = self.geometry(wid)
        return x, y

    def activate(self, wid=None):
        """Asks the window manager to activate the window and waits until the window has the
        keyboard: keys sent before go elsewhere. (xdotool's own --sync waits for no end when
        the activation does not come.)"""
        wid = wid or self.window
        asked = [0.0]
        # With no window manager (a kiosk) the focus is given directly, and nothing is active.
        if self.d.want_wm:
            ask, tools = "windowactivate", ("getactivewindow", "getwindowfocus")
        else:
            ask, tools = "windowfocus", ("getwindowfocus",)

        def focused():
            if time.monotonic() - asked[0] > 2:
                subprocess.run(["xdotool", ask, wid], env=self.d.env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                asked[0] = time.monotonic()
            return all(self.query(tool) == int(wid) for tool in tools)
        wait_for("the window %s to take the keyboard" % wid, focused)

    def query(self, what):
        r = subprocess.run(["xdotool", what], env=self.d.env, stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL, text=True)
        try:
            return int(r.stdout.strip())
        except ValueError:
            return None

    def key(self, *keys):
        """Presses keys by keysym, one after the other, as a keyboard sends them; modifiers
        and Caps Lock stay as the keys themselves set them."""
        self.d.x("xdotool", "key", "--delay", "40", *keys)

    def type(self, text):
        names = {" ": "space", "'": "apostrophe", "-": "minus", "é": "eacute",
                 "è": "egrave", "ê": "ecircumflex", "à": "agrave", "â": "acircumflex",
                 "ç": "ccedilla", "ô": "ocircumflex", "î": "icircumflex", "û": "ucircumflex",
                 "ë": "ediaeresis", "ï": "idiaeresis", "ù": "ugrave"}
        self.key(*(names.get(c, c) for c in text))

    def click(self, x, y, origin=None):
        """A click at (x, y) of the game's coordinates in the main window or, from origin, in
        a dialog at the same zoom."""
        ox, oy = origin or self.origin
        x, y = ox + x * self.zoom + self.zoom // 2, oy + y * self.zoom + self.zoom // 2
        # A second press at the same place within the double-click interval (400 ms) is a
        # double click, not a click: wait for the interval to pass. The interval counts in
        # the server's time, and xdotool returns once the server has the press.
        last = self.d.last_click
        if last and abs(last[1] - x) + abs(last[2] - y) <= 10:
            time.sleep(max(0.0, last[0] + 0.5 - time.monotonic()))
        # mousemove --sync waits for a motion, and stalls when the pointer is already there.
        self.d.x("xdotool", "mousemove", str(x + 1), str(y + 1))
        self.d.x("xdotool", "mousemove", "--sync", str(x), str(y))
        self.d.x("xdotool", "click", "1")
        self.d.last_click = (time.monotonic(), x, y)

    def settle(self):
        """For a check that something did not happen, where no later action shows that the
        program has handled what was sent: give it a moment."""
        time.sleep(0.3)

    def shot(self, name, until=None, timeout=DEADLINE):
        """A screenshot of the screen; with until, taken again until until(view) holds or the
        time is up (the last one is returned for the checks to report). A screenshot taken
        while the window moved is taken again."""
        path = os.path.join(self.d.out, name + ".png")
        end = time.monotonic() + timeout
        while True:
            origin = self.origin
            view = View(self.d.screenshot(path), origin, self.zoom)
            moved = self.origin != origin
            if time.monotonic() > end or not moved and (until is None or until(view)):
                return view
            time.sleep(0.05)

    def expect(self, name, what, message, timeout=DEADLINE):
        """A screenshot taken again until what(view) holds; a failure with the message when the
        time is up."""
        view = self.shot(name, until=what, timeout=timeout)
        check(what(view), message)
        return view

    def output(self):
        """What the program wrote so far, on stdout and stderr."""
        with open(self.log_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def running(self):
        return self.proc.poll() is None

    def wait_end(self, timeout=START):
        try:
            self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end in %d s" % timeout)

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()


class View:
    """A screenshot seen in the game's coordinates of a window's client area: at a zoom, a
    pixel of the game is the block from (x, y) times the zoom."""

    def __init__(self, shot, origin, zoom=1):
        self.shot, self.origin, self.zoom = shot, origin, zoom

    def pixel(self, x, y):
        return self.shot.pixel(self.origin[0] + x * self.zoom, self.origin[1] + y * self.zoom)

    def matches(self, x0, y0, rows, ground=None):
        """Whether the cell drawn at (x0, y0) is rows; transparent pixels must be ground."""
        for dy, row in enumerate(rows):
            for dx, c in enumerate(row):
                want = ground if c is None else c
                if want is not None and self.pixel(x0 + dx, y0 + dy) != want:
                    return False
        return True


# ---------------------------------------------------------------------------------------------
# A game folder: pictures, saved game.

def bmp24(w, h, color):
    row = bytes([color[2], color[1], color[0]]) * w
    row += b"\0" * ((4 - len(row) % 4) % 4)
    pixels = row * h
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54) + info + pixels


def catalogue(source):
    entries = []
    with open(os.path.join(source, "assets", "catalogue.txt"), encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\r\n")
            if line and not line.startswith("#"):
                name, code = line.split("/", 1)
                entries.append((name, code[:8]))
    return entries


def picture_color(index):
    # A colour of its own for every word, never aqua: red and green together tell the index
    # (the former mix gave words 0 to 7 the colours of words 600 to 607).
    return (index % 200 + 30, (index // 200) * 60 + 30, (index * 53) % 150)


# The game folders of the run, removed at its end.
FOLDERS = []


def make_folder(source, saved=None, missing=()):
    folder = tempfile.mkdtemp(prefix="vistalou-e2e-")
    FOLDERS.append(folder)
    os.mkdir(os.path.join(folder, "images"))
    for i, (_, code) in enumerate(catalogue(source)):
        if code not in missing:
            with open(os.path.join(folder, "images", code + ".bmp"), "wb") as f:
                f.write(bmp24(64, 64, picture_color(i)))
    if saved is not None:
        with open(os.path.join(folder, "vslecrit.dat"), "w", encoding="ascii") as f:
            f.write(saved)
    return folder


def saved_game(style=1, exercise=1, mini=1, maxi=21, accents=True, dashes=True, word=CANARD,
               shown=None, assessed=False, hints=0, missed=0, errors=0, series=0):
    shown = shown or [False] * 21
    s = "%d%d%02d%02d%d%d%03d" % (style, exercise, mini, maxi, accents, dashes, word)
    s += "".join("1" if f else "0" for f in shown[:21]).ljust(21, "0")
    s += "%d%02d%02d%02d%d" % (assessed, hints, missed, errors, series)
    assert len(s) == 40
    return s


def read_saved(folder):
    with open(os.path.join(folder, "vslecrit.dat"), encoding="ascii") as f:
        return f.read()


# ---------------------------------------------------------------------------------------------
# What the cases look at.

def runs_as(user, path):
    """Whether user may run path: every folder above it lets them through."""
    return subprocess.run(["setpriv", "--reuid=%d" % user, "--regid=%d" % user,
                           "--clear-groups", "test", "-x", path],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0


class Suite:
    def __init__(self, program, source, out):
        self.program, self.source, self.out = program, source, out
        self.root = out
        self.art = Art(source)
        self.words = catalogue(source)
        self.copies = {}

    def program_for(self, user):
        """The program as user runs it: the build's, or a copy of it where the build is out of
        the user's reach (a clone in root's home, which is 0700). It needs no other file of
        the build."""
        if user is None or runs_as(user, self.program):
            return self.program
        if user not in self.copies:
            folder = tempfile.mkdtemp(prefix="vistalou-e2e-program-")
            FOLDERS.append(folder)
            os.chmod(folder, 0o755)
            copy = os.path.join(folder, os.path.basename(self.program))
            shutil.copy(self.program, copy)
            os.chmod(copy, 0o755)
            check(runs_as(user, copy), "user %d can run neither %s nor its copy in %s: "
                  "set TMPDIR to a folder every user can reach" % (user, self.program, folder))
            self.copies[user] = copy
        return self.copies[user]

    def start(self, display, folder, user=None):
        return Game(display, self.program_for(user), folder, user)

    def name_shown(self, view, name, style, shown):
        """Whether the row shows name with exactly the letters of shown, the others hidden."""
        n = len(name)
        for i, c in enumerate(name, start=1):
            x = 12 * i - 6 * n + 154
            if shown[i - 1]:
                cell = self.art.glyphs[style][glyph_index(c, style)]
                if not view.matches(x, 150, cell):
                    return "letter %d (%s) not shown" % (i, c)
            else:
                dash = self.art.glyphs[style][26]
                blank = self.art.glyphs[style][27]
                if not (view.matches(x, 150, dash) or view.matches(x, 150, blank)):
                    return "position %d not hidden" % i
        return None

    def picture_at(self, view, index):
        color = picture_color(index)
        return all(view.pixel(x, y) == color for x, y in
                   ((134, 50), (197, 50), (134, 113), (197, 113), (166, 80)))

    def icon_at(self, view, index, x, y):
        return view.matches(x, y, self.art.icons[index])

    def number_at(self, view, centre, text):
        x0 = centre - len(text) * 6 // 2
        for k, c in enumerate(text):
            digit = self.art.digits[10 if c == "-" else int(c)]
            # Rows 0 and 1 of the text cell are clipped away.
            if not view.matches(x0 + 6 * k, 200, digit[2:], ground=AQUA):
                return False
        return True


def name_of(suite, index):
    return suite.words[index][0]


# ---------------------------------------------------------------------------------------------
# The cases.

def case_first_start(s, d):
    """No saved game: the picture of "canard" at (134, 50) and its whole name, joined."""
    folder = make_folder(s.source)
    g = s.start(d, folder)
    try:
        v = g.shot("first_start", until=lambda v: s.picture_at(v, CANARD)
                   and s.name_shown(v, "canard", 1, [True] * 6) is None)
        check(s.picture_at(v, CANARD), "the picture of canard is not at (134, 50)")
        problem = s.name_shown(v, "canard", 1, [True] * 6)
        check(problem is None, problem or "")
        check(v.pixel(0, 0) == (0, 0, 255) and v.pixel(5, 5) == AQUA, "play area frame")
        # A click on the play area does nothing.
        g.click(150, 120)
        handled(g)
        check(s.name_shown(g.shot("first_start_click"), "canard", 1, [True] * 6) is None,
              "a click on the play area changed the name")
    finally:
        g.stop()


def play_word(s, d, exercise, style, label):
    """Types canard letter by letter in an exercise and checks each letter appears."""
    folder = make_folder(s.source, saved_game(style=style, exercise=exercise))
    g = s.start(d, folder)
    try:
        shown = [False] * 6
        if exercise == 1:
            shown = [True] * 6
        if exercise == 2:
            shown[0] = True
        v = g.shot("%s_start" % label, until=lambda v: s.picture_at(v, CANARD)
                   and s.name_shown(v, "canard", style, shown) is None)
        check(s.picture_at(v, CANARD), "picture")
        problem = s.name_shown(v, "canard", style, shown)
        check(problem is None, "at start: %s" % problem)
        for i, c in enumerate("canard"):
            g.type(c)
            shown[i] = True
        v = g.shot("%s_done" % label,
                   until=lambda v: s.name_shown(v, "canard", style, [True] * 6) is None)
        problem = s.name_shown(v, "canard", style, [True] * 6)
        check(problem is None, "after typing: %s" % problem)
        return g, folder
    except BaseException:
        g.stop()
        raise


def case_no_library_taken_from_the_folder(s, d):
    """Files named as the game's libraries in the folder it starts in are not loaded: the game
    starts as without them, its first picture shown."""
    cc = shutil.which("cc")
    if not cc:
        raise Skip("no C compiler to make the libraries")
    folder = make_folder(s.source)
    source = os.path.join(folder, "piege.c")
    with open(source, "w", encoding="ascii") as f:
        f.write('#include <stdio.h>\n'
                '__attribute__((constructor)) static void piege(void)\n'
                '{ fclose(fopen("piege-charge", "w")); }\n')
    for name in ("libQt6Core.so.6", "libQt6Gui.so.6", "libQt6Widgets.so.6",
                 "libQt6PrintSupport.so.6", "libsqlite3.so.0", "libxcb.so.1"):
        run([cc, "-shared", "-fPIC", "-o", os.path.join(folder, name), source])
    g = s.start(d, folder)
    try:
        v = g.shot("no_library_taken", until=lambda v: s.picture_at(v, CANARD))
        check(s.picture_at(v, CANARD), "the picture of canard is not at (134, 50)")
        check(not os.path.exists(os.path.join(folder, "piege-charge")),
              "a library of the folder was loaded")
    finally:
        g.stop()


def case_exercises_one_to_four(s, d):
    """A word played to the end in exercises 1 to 4, and Enter brings another word."""
    for exercise, style in ((1, 1), (2, 2), (3, 3), (4, 1)):
        g, _ = play_word(s, d, exercise, style, "exercise%d" % exercise)
        try:
            g.key("Return")
            v = g.expect("exercise%d_next" % exercise, lambda v: not s.picture_at(v, CANARD),
                         "exercise %d: Enter brought no new word" % exercise)
            check(all(v.pixel(x, 230) == AQUA for x in range(60, 270)),
                  "exercise %d: something in the result area" % exercise)
        finally:
            g.stop()


def case_exercise_five(s, d):
    """Exercise 5: a perfect word earns the rosette alone; one with a miss shows its numbers."""
    g, _ = play_word(s, d, 5, 1, "exercise5")
    try:
        g.key("Return")
        v = g.expect("exercise5_perfect", lambda v: s.icon_at(v, 4, 150, 219),
                     "no rosette at (150, 219)")
        g.key("Return")
        v = g.expect("exercise5_next", lambda v: not s.picture_at(v, CANARD),
                     "the second Enter brought no new word")
        # The answer and OK buttons cover both ends of the result area.
        check(all(v.pixel(x, y) == AQUA for x in range(40, 292) for y in (205, 230, 250)),
              "result area not cleared")
    finally:
        g.stop()

    folder = make_folder(s.source, saved_game(exercise=5))
    g = s.start(d, folder)
    try:
        g.type("cxa")          # c shown, x an error, a shown
        g.key("Escape")         # n given away
        g.key("Return")
        v = g.shot("exercise5_numbers", until=lambda v: s.icon_at(v, 3, 63 + 58 * 3, 219))
        for i, text in enumerate(("1", "3", "1", "2")):
            check(s.number_at(v, 79 + 58 * i, text), "number %d is not %s" % (i, text))
            check(s.icon_at(v, i, 63 + 58 * i, 219), "icon %d not at its place" % i)
    finally:
        g.stop()


def case_challenge_trophy(s, d):
    """Exercise 6: after four perfect words, the fifth brings the trophy."""
    g, folder = play_word(s, d, 6, 1, "challenge")
    try:
        g.key("Return")
        v = g.expect("challenge_one", lambda v: s.icon_at(v, 4, 63, 219),
                     "first perfect word: no rosette at 63")
    finally:
        g.stop()
    folder = make_folder(s.source, saved_game(exercise=6, series=4))
    g = s.start(d, folder)
    try:
        g.type("canard")
        g.key("Return")
        v = g.expect("challenge_trophy", lambda v: s.icon_at(v, 5, 150, 219),
                     "no trophy at (150, 219)")
    finally:
        g.stop()


def case_answer_button_and_escape(s, d):
    """The answer button and Escape each give the next hidden letter away."""
    folder = make_folder(s.source, saved_game(exercise=3))
    g = s.start(d, folder)
    try:
        g.click(2 + 18, 217 + 18)
        g.activate()
        v = g.expect("answer_button",
                     lambda v: s.name_shown(v, "canard", 1, [True] + [False] * 5) is None,
                     "answer button")
        g.key("Escape")
        v = g.expect("answer_escape",
                     lambda v: s.name_shown(v, "canard", 1, [True, True] + [False] * 4) is None,
                     "Escape")
        # The OK button is the next action, as Enter.
        g.click(293 + 18, 217 + 18)
        v = g.expect("ok_button", lambda v: not s.picture_at(v, CANARD),
                     "the OK button brought no new word")
    finally:
        g.stop()


def case_quit_and_resume(s, d):
    """Quit saves the word with its letters; the next start resumes it as it was."""
    folder = make_folder(s.source)
    g = s.start(d, folder)
    try:
        check(not os.path.exists(os.path.join(folder, "vslecrit.dat")), "a file before Quit")
        g.click(98 + 18, 255 + 18)
        g.wait_end()
    finally:
        g.stop()
    check(read_saved(folder) == "110121111001" + "1" * 20 + "00000000",
          "first Quit wrote %r" % read_saved(folder))

    with open(os.path.join(folder, "vslecrit.dat"), "w") as f:
        f.write(saved_game(exercise=4))
    g = s.start(d, folder)
    try:
        g.type("can")
        g.click(98 + 18, 255 + 18)
        g.wait_end()
    finally:
        g.stop()
    check(read_saved(folder) == saved_game(exercise=4, shown=[True] * 3),
          "Quit wrote %r" % read_saved(folder))
    g = s.start(d, folder)
    try:
        v = g.shot("resumed", until=lambda v: s.picture_at(v, CANARD) and s.name_shown(
            v, "canard", 1, [True] * 3 + [False] * 3) is None)
        check(s.picture_at(v, CANARD), "the resumed word's picture")
        problem = s.name_shown(v, "canard", 1, [True] * 3 + [False] * 3)
        check(problem is None, "resumed: %s" % problem)
    finally:
        g.stop()


def case_close_box_saves_nothing(s, d):
    """Closing the window by the window manager ends the program and writes nothing."""
    saved = saved_game(exercise=3)
    folder = make_folder(s.source, saved)
    g = s.start(d, folder)
    try:
        g.type("ca")
        g.key("alt+F4")
        g.wait_end()
    finally:
        g.stop()
    check(read_saved(folder) == saved, "the close box changed the saved game")


def dialog(g, title):
    return wait_for("the dialog " + title, lambda: (g.windows("^%s$" % title) or [None])[0])


# The three dialogs: the main window's button that opens each (x of its centre, on the bottom
# row), its title, its client size at zoom 1 and the centre of its closing button.
DIALOGS = ((0 + 49, "La règle du jeu", (408, 352), (364 + 18, 310 + 18)),
           (197 + 18, "Fonctionnalités de Vistalou \\?", (449, 430), (408 + 18, 384 + 18)),
           (134 + 31, "Paramètres de Vistalou \\?", (321, 286), (176 + 18, 172 + 18)))


def open_and_close_dialogs(s, g, escape=False):
    """Each dialog opens from its button at the window's zoom, centred on the screen, takes the
    keys from the main window, and closes from its own button (or Escape, the parameters'
    Cancel); the game ("canard", its first letter typed) is as it was."""
    for x, title, size, close in DIALOGS:
        g.click(x, 255 + 18)
        wid = dialog(g, title)
        name = title.split()[0].lower().replace("è", "e")
        g.d.screenshot(os.path.join(s.out, "dialog_%s.png" % name))
        # The main window takes no keys while a dialog is shown.
        g.key("a")
        want = (size[0] * g.zoom, size[1] * g.zoom)

        def placed():
            ox, oy, w, h = g.geometry(wid)
            return (w, h) == want and abs(ox + w // 2 - g.d.size[0] // 2) <= 1 and \
                abs(oy + h // 2 - g.d.size[1] // 2) <= 1
        # The window manager places the dialog once it is shown.
        with contextlib.suppress(Failure):
            wait_for("the dialog to be placed", placed)
        ox, oy, w, h = g.geometry(wid)
        check((w, h) == want, "%s is %dx%d, not %dx%d" % (title, w, h, *want))
        check(abs(ox + w // 2 - g.d.size[0] // 2) <= 1 and abs(oy + h // 2 - g.d.size[1] // 2) <= 1,
              "%s is not centred" % title)
        if escape:
            g.key("Escape")
        else:
            g.click(close[0], close[1], origin=(ox, oy))
        wait_for("the dialog to close", lambda: not g.windows("^%s$" % title))
        g.activate()
        g.expect("after_%s" % name,
                 lambda v: s.name_shown(v, "canard", 1, [True] + [False] * 5) is None,
                 "after the %s dialog the game changed" % title)


def handled(g):
    """Opens the rules dialog and closes it again: the program handles what it is sent in
    order, so once the dialog is gone, all that was sent before has been handled. For the
    checks that something did not happen."""
    x, title, _, close = DIALOGS[0]
    g.click(x, 255 + 18)
    wid = dialog(g, title)
    ox, oy, _, _ = g.geometry(wid)
    g.click(close[0], close[1], origin=(ox, oy))
    wait_for("the dialog to close", lambda: not g.windows("^%s$" % title))
    g.activate()


def case_dialogs(s, d):
    """The rules, help and parameters dialogs open from their buttons and close again."""
    folder = make_folder(s.source, saved_game(exercise=3))
    g = s.start(d, folder)
    try:
        g.type("c")
        open_and_close_dialogs(s, g)
    finally:
        g.stop()


def case_escape_closes_the_dialogs(s, d):
    """Escape closes the rules, help and parameters dialogs, and gives no letter away."""
    folder = make_folder(s.source, saved_game(exercise=3))
    g = s.start(d, folder)
    try:
        g.type("c")
        open_and_close_dialogs(s, g, escape=True)
    finally:
        g.stop()


def case_missing_picture(s, d):
    """A missing picture gives the error box; after OK the game goes on."""
    folder = make_folder(s.source, missing=("CANARD",))
    # The error box comes before the main window.
    g = Game(d, s.program, folder, wait_main=False)
    try:
        box = wait_for("the error box", g.error_box)
        d.screenshot(os.path.join(s.out, "missing_picture.png"))
        g.activate(box)
        g.key("Return")
        g.wait_main()
        check(g.running(), "the program ended")
        g.key("Return")          # a new word, whose picture is there
        v = g.shot("missing_picture_next",
                   until=lambda v: any(s.picture_at(v, i) for i in range(1, 608)))
        check(any(s.picture_at(v, i) for i in range(1, 608)), "no picture after the error")
    finally:
        g.stop()


def case_read_only_folder(s, d):
    """Quit in a folder that cannot be written: a box says that the game could not be kept;
    "Quitter quand même" ends the program, and the folder is unchanged."""
    saved = saved_game(exercise=3)
    folder = make_folder(s.source, saved)
    user = None
    if os.geteuid() == 0:
        user = 65534          # root writes anywhere: play as nobody
    os.chmod(os.path.join(folder, "vslecrit.dat"), 0o444)
    os.chmod(folder, 0o555)
    try:
        g = s.start(d, folder, user=user)
        try:
            g.type("ca")
            g.click(98 + 18, 255 + 18)
            box = wait_for("the box saying the game was not kept", lambda: next(
                (w for w in g.windows("^Vistalou \\?$") if g.geometry(w)[2:] != (331, 291)),
                None))
            d.screenshot(os.path.join(s.out, "read_only_quit_box.png"))
            g.activate(box)
            g.key("alt+q")
            g.wait_end()
        finally:
            g.stop()
        check(read_saved(folder) == saved, "the saved game changed")
        check(sorted(os.listdir(folder)) == ["images", "vslecrit.dat"], "files left behind")
    finally:
        os.chmod(folder, 0o755)


def menu_launcher(s, images, user=None):
    """The menu launcher of packaging/, made as installing makes it, for the built program and
    the given pictures, to be run by user."""
    def quoted(text):
        return text.replace("'", "'\\''")
    with open(os.path.join(s.source, "packaging", "vistalou-menu.in"), encoding="utf-8") as f:
        text = f.read()
    text = text.replace("@VISTALOU_PROGRAMME@", quoted(s.program_for(user)))
    text = text.replace("@VISTALOU_IMAGES@", quoted(images))
    folder = tempfile.mkdtemp(prefix="vistalou-e2e-menu-")
    FOLDERS.append(folder)
    os.chmod(folder, 0o755)
    path = os.path.join(folder, "vistalou-menu")
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    os.chmod(path, 0o755)
    return path


def case_menu_launcher_read_only(s, d):
    """The menu launcher as an unprivileged user whose home cannot be written, and whose game
    folder is there but read-only: after the welcome (skipped), the window appears, a box
    over it says once, in French,
    that the game cannot be kept, and after OK the game plays; what is said on stderr is
    French, with nothing of mkdir or ln."""
    user = 65534 if os.geteuid() == 0 else None
    installed = make_folder(s.source)        # the installed pictures, and nothing else
    for root, _, files in os.walk(installed):
        os.chmod(root, 0o755)
        for f in files:
            os.chmod(os.path.join(root, f), 0o644)
    launcher = menu_launcher(s, os.path.join(installed, "images"), user)
    config = settings_folder(direLesMots=False)   # the voice off: no sound output to report
    runtime = tempfile.mkdtemp(prefix="vistalou-e2e-run-")
    FOLDERS.append(runtime)
    for root, dirs, files in os.walk(config):
        for n in dirs + ["."]:
            os.chmod(os.path.join(root, n), 0o755)
        for n in files:
            os.chmod(os.path.join(root, n), 0o644)
    if user is not None:
        os.chown(runtime, user, user)

    home_locked = tempfile.mkdtemp(prefix="vistalou-e2e-home-")
    home_folder = tempfile.mkdtemp(prefix="vistalou-e2e-home-")
    FOLDERS.extend([home_locked, home_folder])
    game_folder = os.path.join(home_folder, ".local", "share", "vistalou")
    os.makedirs(game_folder)
    os.symlink(os.path.join(installed, "images"), os.path.join(game_folder, "images"))
    for path in (game_folder, os.path.dirname(game_folder), os.path.dirname(os.path.dirname(
            game_folder)), home_folder, home_locked):
        os.chmod(path, 0o555)
    homes = (("read-only home", home_locked, "vistalou-menu : le dossier "),
             ("read-only game folder", home_folder, None))
    try:
        for label, home, launcher_says in homes:
            env = {"HOME": home, "XDG_CONFIG_HOME": config, "XDG_RUNTIME_DIR": runtime}
            saved_env = d.env
            d.env = dict(saved_env, **env)
            d.env.pop("XDG_DATA_HOME", None)
            try:
                g = Game(d, launcher, "/", user=user, wait_main=False)
            finally:
                d.env = saved_env
            tag = label.replace(" ", "_").replace("-", "_")
            try:
                # No saved game there: the welcome asks the child's age first; "Passer" gives
                # the usual first start.
                wid = welcome_window(g)
                g.activate(wid)
                g.key("alt+p")
                g.window = wait_for(label + ": the main window", g.find_main, timeout=15)
                box = wait_for(label + ": the box", lambda: next(
                    (w for w in g.windows("^Vistalou \\?$") if g.geometry(w)[2:] != (331, 291)),
                    None))
                d.screenshot(os.path.join(s.out, tag + "_box.png"))
                g.settle()
                check(len([w for w in g.windows("^Vistalou \\?$")
                           if g.geometry(w)[2:] != (331, 291)]) == 1, label + ": more than one box")
                g.activate(box)
                g.key("Return")
                wait_for(label + ": the box to close", lambda: not any(
                    g.geometry(w)[2:] != (331, 291) for w in g.windows("^Vistalou \\?$")))
                g.activate()
                # The first start: "canard" and its whole name; then Enter draws a new word.
                g.expect(tag + "_game", lambda v: s.picture_at(v, CANARD) and s.name_shown(
                    v, "canard", 1, [True] * 6) is None, label + ": the first word is not shown")
                g.key("Return")
                g.expect(tag + "_next", lambda v: not s.picture_at(v, CANARD) and any(
                    s.picture_at(v, i) for i in range(608)), label + ": no next word")
                check(not [w for w in g.windows("^Vistalou \\?$") if g.geometry(w)[2:] != (331, 291)],
                      label + ": a second box")
            finally:
                g.stop()
            said = [l for l in g.output().splitlines() if l]
            print("      %s, stderr: %s" % (label, " | ".join(said)))
            check(not [l for l in said if not l.startswith(("vistalou-menu : ", "vistalou : "))],
                  label + ": lines of another program on stderr: %r" % said)
            check(any(l.startswith("vistalou : la partie ne pourra pas être enregistrée")
                      for l in said), label + ": the game did not say it on stderr")
            if launcher_says:
                check(any(l.startswith(launcher_says) for l in said),
                      label + ": the launcher did not say why")
            check(os.listdir(home_locked) == [], "something was made in the read-only home")
            check(sorted(os.listdir(game_folder)) == ["images"],
                  "something was made in the read-only game folder")
    finally:
        for path in (home_folder, os.path.dirname(os.path.dirname(game_folder)),
                     os.path.dirname(game_folder), game_folder, home_locked):
            os.chmod(path, 0o755)


# Catalogue entries of the keyboard cases.
ANE, ELEPHANT, FENETRE = 15, 208, 229

# Layouts whose dead keys a French-speaking child's keyboard has, and a US keyboard with a
# compose key: (setxkbmap arguments, keys that type "ê", keys that type "ï", an accent
# followed by a key it does not combine with).
LAYOUTS = [
    (["fr"], ["dead_circumflex", "e"], ["dead_diaeresis", "i"], ["dead_circumflex", "b"]),
    (["be"], ["dead_circumflex", "e"], ["dead_diaeresis", "i"], ["dead_circumflex", "b"]),
    (["ch", "fr"], ["dead_circumflex", "e"], ["dead_diaeresis", "i"], ["dead_circumflex", "b"]),
    (["ca"], ["dead_circumflex", "e"], ["dead_diaeresis", "i"], ["dead_circumflex", "b"]),
    (["us", "-option", "compose:ralt"], ["Multi_key", "asciicircum", "e"],
     ["Multi_key", "quotedbl", "i"], ["Multi_key", "asciicircum", "b"]),
]


def set_layout(d, args):
    d.x("setxkbmap", "-option", "")
    d.x("setxkbmap", *args)


def saved_fields(saved):
    """The flags, hints, missed and errors of a saved game."""
    return saved[11:32], int(saved[33:35]), int(saved[35:37]), int(saved[37:39])


def quit_and_read(g, folder):
    g.click(98 + 18, 255 + 18)
    g.wait_end()
    g.stop()
    return read_saved(folder)


def case_dead_keys_and_compose(s, d):
    """Dead keys and compose sequences type one letter each on every French layout: "fenêtre"
    can be finished, a dead key alone types nothing, and one that does not combine gives what
    the platform gives."""
    try:
        for args, circumflex, diaeresis, uncombined in LAYOUTS:
            label = "_".join(a for a in args if not a.startswith("-"))
            set_layout(d, args)
            folder = make_folder(s.source, saved_game(exercise=5, word=FENETRE))
            g = s.start(d, folder)
            try:
                g.type("fen")
                g.key(*circumflex)
                v = g.shot("fenetre_%s_circumflex" % label, until=lambda v: s.name_shown(
                    v, "fenêtre", 1, [True] * 4 + [False] * 3) is None)
                problem = s.name_shown(v, "fenêtre", 1, [True] * 4 + [False] * 3)
                check(problem is None, "%s: %s" % (label, problem))
                g.type("tre")
                # A dead key alone: nothing typed, no error.
                g.key(circumflex[0])
                v = g.expect("fenetre_%s_done" % label,
                             lambda v: s.name_shown(v, "fenêtre", 1, [True] * 7) is None,
                             "%s: fenêtre not finished" % label)
                saved = quit_and_read(g, folder)
            finally:
                g.stop()
            flags, hints, _, errors = saved_fields(saved)
            check(flags.startswith("1" * 7) and errors == 0,
                  "%s: saved %r" % (label, saved))

            # ï, and a dead key followed by a key it does not combine with, in exercise 3.
            folder = make_folder(s.source, saved_game(exercise=3, word=FENETRE))
            g = s.start(d, folder)
            try:
                g.key(*diaeresis)
                g.key(*uncombined)
                g.key(*circumflex)
                v = g.shot("fenetre_%s_other" % label, until=lambda v: s.name_shown(
                    v, "fenêtre", 1, [False] * 3 + [True] + [False] * 3) is None)
                problem = s.name_shown(v, "fenêtre", 1, [False] * 3 + [True] + [False] * 3)
                check(problem is None, "%s: %s" % (label, problem))
            finally:
                g.stop()
    finally:
        set_layout(d, ["us"])


def case_caps_lock_and_delete(s, d):
    """With Caps Lock on, the French é key types É, which counts as é; Delete types nothing,
    neither the hidden â of "âne" nor an error."""
    set_layout(d, ["fr"])
    try:
        folder = make_folder(s.source, saved_game(exercise=5, word=ELEPHANT))
        g = s.start(d, folder)
        try:
            g.key("Caps_Lock", "eacute", "l", "eacute", "Caps_Lock")
            v = g.shot("caps_lock", until=lambda v: s.name_shown(
                v, "éléphant", 1, [True] * 3 + [False] * 5) is None)
            problem = s.name_shown(v, "éléphant", 1, [True] * 3 + [False] * 5)
            check(problem is None, "Caps Lock: %s" % problem)
            g.key("Delete", "Insert", "Home", "End", "Left", "Page_Up", "F2")
            saved = quit_and_read(g, folder)
        finally:
            g.stop()
        flags, _, _, errors = saved_fields(saved)
        check(flags.startswith("11100000") and errors == 0, "saved %r" % saved)

        folder = make_folder(s.source, saved_game(exercise=3, word=ANE))
        g = s.start(d, folder)
        try:
            # The n shows once the Delete before it is handled.
            g.key("Delete", "n")
            v = g.expect("delete",
                         lambda v: s.name_shown(v, "âne", 1, [False, True, False]) is None,
                         "Delete showed a letter")
            g.key("dead_circumflex", "a")
            v = g.expect("a_circumflex",
                         lambda v: s.name_shown(v, "âne", 1, [True, True, False]) is None,
                         "â not shown")
        finally:
            g.stop()
    finally:
        set_layout(d, ["us"])


def case_broken_picture_gives_no_free_word(s, d):
    """Exercise 5: when the next word's picture cannot be read, the error box shows and the
    next Enter assesses that word, never shown nor typed: no rosette."""
    # Names no longer than canard: every one of their positions was shown for canard.
    folder = make_folder(s.source, saved_game(exercise=5, maxi=6), missing=tuple(
        code for i, (_, code) in enumerate(s.words) if i != CANARD))
    g = s.start(d, folder)
    try:
        g.type("canard")
        g.key("Return")
        g.expect("broken_perfect", lambda v: s.icon_at(v, 4, 150, 219), "canard: no rosette")
        g.key("Return")
        box = wait_for("the error box", g.error_box)
        g.activate(box)
        g.key("Return")
        wait_for("the error box to close", lambda: box not in g.windows("^Vistalou \\?$"))
        g.activate()
        g.key("Return")
        v = g.shot("broken_assessed", until=lambda v: s.icon_at(v, 1, 63 + 58, 219))
        check(not s.icon_at(v, 4, 150, 219), "a rosette for a word never typed")
        check(s.icon_at(v, 1, 63 + 58, 219), "no numbers for the word")
    finally:
        g.stop()


def case_length_field_from_the_keyboard(s, d):
    """In the parameters dialog, Tab to "Taille maximum" and 5 typed: the bound is 5."""
    folder = make_folder(s.source, saved_game(exercise=3))
    g = s.start(d, folder)
    try:
        g.click(134 + 31, 255 + 18)
        wid = dialog(g, "Paramètres de Vistalou \\?")
        g.activate(wid)
        # Exercises, lettering, the four check boxes, then the minimum and the maximum.
        g.key(*["Tab"] * 7)
        g.type("5")
        ox, oy, _, _ = g.geometry(wid)
        g.click(280 + 18, 173 + 18, origin=(ox, oy))
        wait_for("the dialog to close", lambda: not g.windows("^Paramètres"))
        g.activate()
        saved = quit_and_read(g, folder)
    finally:
        g.stop()
    check(saved[4:6] == "05", "saved maximum %r" % saved[4:6])


def case_read_only_folder_writable_file(s, d):
    """A read-only folder whose saved game is writable (one file per child): Quit saves."""
    folder = make_folder(s.source, saved_game(exercise=3))
    user = 65534 if os.geteuid() == 0 else None
    path = os.path.join(folder, "vslecrit.dat")
    if user is not None:
        os.chown(path, user, user)
    os.chmod(path, 0o666)
    os.chmod(folder, 0o555)
    try:
        g = s.start(d, folder, user=user)
        try:
            g.type("ca")
            saved = quit_and_read(g, folder)
        finally:
            g.stop()
        check(saved == saved_game(exercise=3, shown=[True, True]), "saved %r" % saved)
        check(sorted(os.listdir(folder)) == ["images", "vslecrit.dat"], "files left behind")
    finally:
        os.chmod(folder, 0o755)


def about_window(g):
    wid = dialog(g, "À propos")
    g.activate(wid)
    return wid


def case_publisher_program(s, d):
    """The publisher button with no plumerac.exe opens "À propos", which Escape closes; with a
    file that is not executable, "À propos" again, closed by its button, and the file goes to
    no desktop opener; with an executable one, the program starts and no window opens."""
    folder = make_folder(s.source, saved_game(exercise=3))
    tools = tempfile.mkdtemp(prefix="vistalou-e2e-opener-")
    FOLDERS.append(tools)
    opened = os.path.join(tools, "opened")
    for opener in ("xdg-open", "gio", "kde-open", "gnome-open", "exo-open"):
        with open(os.path.join(tools, opener), "w") as f:
            f.write("#!/bin/sh\necho \"$@\" >> %s\n" % opened)
        os.chmod(os.path.join(tools, opener), 0o755)
    started = os.path.join(folder, "started")
    env = dict(d.env, PATH=tools + ":" + d.env.get("PATH", "/usr/bin:/bin"))
    saved_env, d.env = d.env, env
    try:
        g = s.start(d, folder)
        try:
            g.click(233 + 18, 255 + 18)
            about_window(g)
            g.d.screenshot(os.path.join(s.out, "about.png"))
            g.key("Escape")
            wait_for("Escape to close À propos", lambda: not g.windows("^À propos$"))

            program = os.path.join(folder, "plumerac.exe")
            with open(program, "w") as f:
                f.write("#!/bin/sh\ntouch started\n")
            os.chmod(program, 0o644)
            g.activate()
            g.click(233 + 18, 255 + 18)
            wid = about_window(g)
            check(not os.path.exists(started), "started a non-program")
            # Its only button, "Fermer", at the lower right of the dialog's layout.
            ox, oy, w, h = g.geometry(wid)
            g.click(w - 50, h - 22, origin=(ox, oy))
            wait_for("its button to close À propos", lambda: not g.windows("^À propos$"))

            os.chmod(program, 0o755)
            g.activate()
            g.click(233 + 18, 255 + 18)
            wait_for("the program to start", lambda: os.path.exists(started))
            g.settle()
            check(not g.windows("^À propos$"), "À propos opened beside the program")
            # An opener started by the first clicks would have written by now.
            check(not os.path.exists(opened), "the file went to the desktop's opener")
            check(g.running(), "the game ended")
            g.key("c")
            g.expect("after", lambda v: s.name_shown(v, "canard", 1, [True] + [False] * 5)
                     is None, "the game does not go on after the publisher's button")
        finally:
            g.stop()
    finally:
        d.env = saved_env


# ---------------------------------------------------------------------------------------------
# Zoom and full screen, on a screen of today's size beside the 1024 x 768 one.

BIG = {}


def big_display(s):
    """A 1920 x 1080 screen, started once for the cases that need it."""
    if "d" not in BIG:
        BIG["d"] = Display(s.out, (1920, 1080), logs=s.root)
    BIG["d"].out = s.out
    return BIG["d"]


def huge_display(s):
    """A 3840 x 2160 screen, started once for the cases that need it."""
    if "huge" not in BIG:
        BIG["huge"] = Display(s.out, (3840, 2160))
    BIG["huge"].out = s.out
    return BIG["huge"]


def client_shot(g, name):
    """The window's client area, cut from a screenshot, as a file."""
    path = os.path.join(g.d.out, name + ".png")
    w, h = (g.client[0] * g.zoom, g.client[1] * g.zoom)
    end = time.monotonic() + DEADLINE
    while True:
        origin = g.origin
        g.d.screenshot(path)
        if g.origin == origin or time.monotonic() > end:
            break
    run([CONVERT, path, "-crop", "%dx%d+%d+%d" % (w, h, origin[0], origin[1]), "+repage",
         path])
    return path


def same_pixels(a, b):
    r = subprocess.run([COMPARE, "-metric", "AE", a, b, "null:"], stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT, text=True)
    return r.stdout.strip() == "0"


def check_centred(g, screen):
    """Waits for the window to be centred: the window manager places a window after it shows
    it, and after F11 the window comes back to its place in steps."""
    def centred():
        x, y, w, h = g.geometry(g.window)
        # The client area is centred; the frame's title bar moves it down by at most its
        # height.
        return abs(x + w // 2 - screen[0] // 2) <= 1 and -1 <= y + h // 2 - screen[1] // 2 <= 32
    try:
        wait_for("the window to be centred", centred)
    except Failure:
        x, y, w, h = g.geometry(g.window)
        raise Failure("the %dx%d window at (%d, %d) is not centred on %dx%d"
                      % (w, h, x, y, *screen))


def case_zoom_two_is_the_small_window_doubled(s, d):
    """--zoom 2: a 662 x 582 window, centred, whose pixels are the small window's doubled,
    before and after a letter is typed."""
    for disp in (d, big_display(s)):
        tag = "%dx%d" % disp.size
        shots = {}
        for zoom in (1, 2):
            folder = make_folder(s.source, saved_game(exercise=5))
            g = Game(disp, s.program, folder, options=["--zoom", "2"] if zoom == 2 else [],
                     zoom=zoom)
            try:
                if zoom == 2:
                    check_centred(g, disp.size)
                else:
                    check(g.origin[0] >= 301, "the small window left its place")
                g.expect("start", lambda v: s.picture_at(v, CANARD),
                         "%s, zoom %d: no picture" % (tag, zoom))
                before = client_shot(g, "%s_zoom%d_start" % (tag, zoom))
                g.type("c")
                g.expect("typed", lambda v: s.name_shown(v, "canard", 1, [True] + [False] * 5)
                         is None, "%s, zoom %d: the c typed is not shown" % (tag, zoom))
                shots[zoom] = (before, client_shot(g, "%s_zoom%d_typed" % (tag, zoom)))
            finally:
                g.stop()
        for small, big in zip(shots[1], shots[2]):
            doubled = small.replace(".png", "_doubled.png")
            run([CONVERT, small, "-sample", "200%", doubled])
            check(same_pixels(doubled, big),
                  "%s: %s is not %s with each pixel doubled" % (tag, big, small))


def case_zoom_auto(s, d):
    """--zoom auto: zoom 2 on 1024 x 768, 3 on 1920 x 1080 and, past 4, 6 on 3840 x 2160,
    centred."""
    for disp, zoom in ((d, 2), (big_display(s), 3), (huge_display(s), 6)):
        g = Game(disp, s.program, make_folder(s.source), options=["--zoom", "auto"], zoom=zoom)
        try:
            check_centred(g, disp.size)
            g.expect("auto_%d" % zoom, lambda v: s.picture_at(v, CANARD),
                     "zoom %d: no picture" % zoom)
        finally:
            g.stop()


def case_full_screen(s, d):
    """--plein-ecran fills the screen with the game centred on blue; a click on the field does
    nothing, keys and buttons play; F11 goes to the window and back; Quit saves and ends."""
    for disp, zoom in ((d, 2), (big_display(s), 3)):
        folder = make_folder(s.source, saved_game(exercise=5))
        g = Game(disp, s.program, folder, options=["--plein-ecran"], zoom=zoom, full_screen=True)
        try:
            check(g.geometry(g.window) == (0, 0) + disp.size, "the screen is not covered")
            v = g.expect("full", lambda v: s.picture_at(v, CANARD)
                         and s.name_shown(v, "canard", 1, [False] * 6) is None,
                         "zoom %d: the game is not centred at its zoom" % zoom)
            w, h = disp.size
            corners = [v.shot.pixel(x, y) for x in (0, w - 1) for y in (0, h - 1)]
            check(corners == [(0, 0, 255)] * 4, "the field around the game is not blue")
            # A click on the field, beside the game; once the c typed after it shows, the
            # click has been handled.
            g.click(-5, -5)
            g.type("c")
            g.expect("typed", lambda v: s.name_shown(v, "canard", 1, [True] + [False] * 5)
                     is None, "the c typed is not shown")
            check(g.geometry(g.window) == (0, 0) + disp.size, "a click on the field left it")
            # The answer button shows the next letter.
            g.click(2 + 18, 217 + 18)
            g.expect("answer", lambda v: s.name_shown(v, "canard", 1, [True, True] + [False] * 4)
                     is None, "the answer button did nothing")
            g.key("F11")
            g.full_screen = False
            g.window = wait_for("the window", g.find_main)
            check_centred(g, disp.size)
            g.expect("window", lambda v: s.name_shown(v, "canard", 1, [True, True] + [False] * 4)
                     is None, "the window does not show the game as it was")
            g.key("F11")
            g.full_screen = True
            g.wait_main()
            g.click(98 + 18, 255 + 18)
            g.wait_end()
            check(saved_fields(read_saved(folder))[0][:6] == "110000",
                  "Quit in full screen did not save the game")
        finally:
            g.stop()


def frame_extents(g):
    """The frame the window manager draws around the window: left, right, top, bottom."""
    out = g.d.x("xprop", "-id", g.window, "_NET_FRAME_EXTENTS")
    check("=" in out, "the window has no frame: " + out.strip())
    return [int(v) for v in out.split("=", 1)[1].split(",")]


def case_zoom_that_does_not_fit(s, d):
    """--zoom 4 on 1920 x 1080: the window and its title bar would be taller than the screen;
    it opens at zoom 3, the largest that fits, frame and all, and says so in one French line
    on the error output."""
    disp = big_display(s)
    g = Game(disp, s.program, make_folder(s.source), options=["--zoom", "4"], zoom=3)
    try:
        check_centred(g, disp.size)
        x, y, w, h = g.geometry(g.window)
        left, right, top, bottom = frame_extents(g)
        check(x - left >= 0 and y - top >= 0 and x + w + right <= disp.size[0]
              and y + h + bottom <= disp.size[1],
              "the window and its frame at (%d, %d) %dx%d leave the screen" % (x, y, w, h))
        g.expect("zoom4_on_1080", lambda v: s.picture_at(v, CANARD), "no picture at zoom 3")
    finally:
        g.stop()
    output = g.output()
    said = [line for line in output.splitlines() if "ne tient pas" in line]
    check(len(said) == 1, "the error output does not say it once: %r" % output)
    check("zoom 4" in said[0] and "zoom 3" in said[0], "the line says: " + said[0])


# The help's pictures and the line (from 1) whose gap each stands in, at zoom 1.
HELP_PICTURES = ((6, (104, 56, 97, 36)), (9, (227, 92, 64, 36)), (23, (288, 277, 36, 36)),
                 (25, (184, 304, 36, 36)), (27, (284, 332, 36, 36)))


def help_shot(s, g, name):
    """Opens the help from its button and returns its client area as a file; closes it."""
    g.click(197 + 18, 255 + 18)
    wid = dialog(g, "Fonctionnalités de .*")
    time.sleep(0.5)
    ox, oy, w, h = g.geometry(wid)
    check((w, h) == (449 * g.zoom, 430 * g.zoom), "the help is %dx%d at zoom %d" % (w, h, g.zoom))
    path = os.path.join(s.out, name + ".png")
    g.d.screenshot(path)
    run([CONVERT, path, "-crop", "%dx%d+%d+%d" % (w, h, ox, oy), "+repage", path])
    g.click(408 + 18, 384 + 18, origin=(ox, oy))
    wait_for("the help to close", lambda: not g.windows("^Fonctionnalités de "))
    return path


def text_beside(shot, zoom, line, picture):
    """In game pixels: where the text of a gap line ends left of its picture and begins right
    of it (None where there is no text), read from the ink of the line's band."""
    px, py, pw, ph = picture
    top = 3 + 13 * (line - 1)
    ink = set()
    for y in range(top * zoom, (top + 13) * zoom):
        for x in range(4 * zoom, 445 * zoom):
            if px * zoom <= x < (px + pw) * zoom and py * zoom <= y < (py + ph) * zoom:
                continue
            if shot.pixel(x, y) != AQUA:
                ink.add(x / zoom)
    before = [x for x in ink if x < px]
    after = [x for x in ink if x >= px + pw]
    return (max(before) if before else None, min(after) if after else None)


def case_help_at_zoom_four(s, d):
    """On a 3840 x 2160 screen the help at zoom 4 is the help at zoom 1 at four times the size:
    each picture stands in the gap of its line, with the same words on both sides of it as at
    zoom 1, not the narrower text of a font fitted to other places."""
    disp = huge_display(s)
    shots = {}
    for zoom in (1, 4):
        g = Game(disp, s.program, make_folder(s.source), options=["--zoom", str(zoom)],
                 zoom=zoom)
        try:
            shots[zoom] = help_shot(s, g, "help_zoom%d" % zoom)
        finally:
            g.stop()
    # For a person to look at beside the zoom 4 one.
    run([CONVERT, shots[1], "-sample", "400%", os.path.join(s.out, "help_zoom1_x4.png")])
    small, big = Shot(shots[1]), Shot(shots[4])
    for line, picture in HELP_PICTURES:
        (end1, start1), (end4, start4) = (text_beside(small, 1, line, picture),
                                          text_beside(big, 4, line, picture))
        check(None not in (end1, start1, end4, start4),
              "line %d: a side of its picture has no text at zoom 1 (%s, %s) or 4 (%s, %s)"
              % (line, end1, start1, end4, start4))
        # The words after a gap start past its picture; the words before it end where the
        # font puts them, a few pixels apart from one size to the other.
        check(abs(start4 - start1) <= 3 and abs(end4 - end1) <= 12,
              "line %d: the text beside the picture stands at %.1f and %.1f at zoom 4, at %.1f "
              "and %.1f at zoom 1" % (line, end4, start4, end1, start1))


def kiosk_display(s):
    """A 1024 x 768 screen with no window manager, as on a kiosk."""
    if "kiosk" not in BIG:
        BIG["kiosk"] = Display(s.out, (1024, 768), wm=False)
    BIG["kiosk"].out = s.out
    return BIG["kiosk"]


def case_full_screen_without_window_manager(s, d):
    """With no window manager, --plein-ecran still covers the screen, blue in its corners, and
    the keys play; F11 goes to the window, centred, and back; Quit saves and ends."""
    disp = kiosk_display(s)
    folder = make_folder(s.source, saved_game(exercise=5))
    g = Game(disp, s.program, folder, options=["--plein-ecran"], zoom=2, full_screen=True)
    try:
        check(g.geometry(g.window) == (0, 0) + disp.size, "the screen is not covered")
        v = g.expect("kiosk_full", lambda v: s.picture_at(v, CANARD)
                     and s.name_shown(v, "canard", 1, [False] * 6) is None,
                     "the game is not centred at zoom 2")
        w, h = disp.size
        corners = [v.shot.pixel(x, y) for x in (0, w - 1) for y in (0, h - 1)]
        check(corners == [(0, 0, 255)] * 4, "the corners are not blue: %s" % corners)
        g.type("c")
        g.expect("kiosk_typed", lambda v: s.name_shown(v, "canard", 1, [True] + [False] * 5)
                 is None, "the c typed is not shown")
        g.key("F11")
        g.full_screen = False
        g.window = wait_for("the window", g.find_main)
        check_centred(g, disp.size)
        v = g.expect("kiosk_window", lambda v: s.name_shown(
            v, "canard", 1, [True] + [False] * 5) is None, "the window lost the game")
        check(v.shot.pixel(0, 0) != (0, 0, 255), "the screen is still covered")
        g.key("F11")
        g.full_screen = True
        g.wait_main()
        check(g.geometry(g.window) == (0, 0) + disp.size, "F11 did not cover the screen again")
        g.expect("kiosk_full_again", lambda v: s.name_shown(
            v, "canard", 1, [True] + [False] * 5) is None, "full screen lost the game")
        g.click(98 + 18, 255 + 18)
        g.wait_end()
        check(saved_fields(read_saved(folder))[0][:6] == "100000",
              "Quit in full screen did not save the game")
    finally:
        g.stop()


def case_zoomed_dialogs(s, d):
    """At zoom 2 the three dialogs open twice as large, centred, and close from their own
    buttons; the game is as it was."""
    folder = make_folder(s.source, saved_game(exercise=3))
    g = Game(big_display(s), s.program, folder, options=["--zoom", "2"], zoom=2)
    try:
        g.type("c")
        open_and_close_dialogs(s, g)
    finally:
        g.stop()


# ---------------------------------------------------------------------------------------------
# Sound: a private PulseAudio server whose only sink is a null one, and a recording of it.

class Sound:
    """The server runs in a private folder, out of any desktop's session bus, and its monitor
    is recorded as 16 kHz mono from the start; marks are sample counts, taken before an
    action, so that what comes after it can be told from what came before."""

    RATE = 16000
    WINDOW = 160            # 10 ms
    LOUD = 100              # mean magnitude of a window with sound; a null sink's silence is 0

    def __init__(self, out):
        for tool in ("pulseaudio", "pactl", "parec"):
            if not shutil.which(tool):
                raise Skip(tool + " is not installed: the spoken words are not checked")
        self.out = out
        self.folder = tempfile.mkdtemp(prefix="e2e-pulse-")
        os.chmod(self.folder, 0o700)
        socket = os.path.join(self.folder, "native")
        self.server = "unix:" + socket
        self.env = dict(os.environ, XDG_RUNTIME_DIR=self.folder, HOME=self.folder,
                        XDG_CONFIG_HOME=os.path.join(self.folder, "config"),
                        PULSE_RUNTIME_PATH=os.path.join(self.folder, "pulse"),
                        PULSE_SERVER=self.server)
        for name in ("DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "PULSE_COOKIE"):
            self.env.pop(name, None)
        self.samples = bytearray()
        self.lock = threading.Lock()
        self.daemon = self.parec = self.reader = None
        self.log = open(os.path.join(out, "pulseaudio.log"), "w")
        try:
            # The socket is in a 0700 folder: no cookie is needed, so the game, whose
            # configuration folder is not the server's, gets in.
            self.daemon = subprocess.Popen(
                ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--realtime=no",
                 "--high-priority=no", "--log-target=stderr",
                 "--load=module-native-protocol-unix socket=%s auth-anonymous=1" % socket,
                 "--load=module-null-sink sink_name=rec", "--load=module-always-sink"],
                env=self.env, stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log)
            try:
                wait_for("PulseAudio", lambda: self.daemon.poll() is not None or subprocess.run(
                    ["pactl", "info"], env=self.env, stdout=subprocess.DEVNULL,
                    stderr=subprocess.DEVNULL).returncode == 0)
            except Failure:
                pass
            if self.daemon.poll() is not None:
                raise Failure("PulseAudio did not start (see pulseaudio.log)")
            run(["pactl", "set-default-sink", "rec"], env=self.env)
            # A short fragment: parec otherwise hands over ~2 s at a time.
            self.parec = subprocess.Popen(
                ["parec", "-d", "rec.monitor", "--raw", "--format=s16le", "--channels=1",
                 "--rate=%d" % self.RATE, "--latency-msec=20"],
                env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                stderr=self.log)
            self.reader = threading.Thread(target=self.read, daemon=True)
            self.reader.start()
            wait_for("the recording", lambda: self.count() >= self.RATE // 5)
        except BaseException:
            self.close()
            raise

    def read(self):
        fd = self.parec.stdout.fileno()
        while True:
            chunk = os.read(fd, 4096)
            if not chunk:
                return
            with self.lock:
                self.samples += chunk

    def count(self):
        with self.lock:
            return len(self.samples) // 2

    def loud(self, start):
        """Whether each 10 ms window from sample start on has sound."""
        with self.lock:
            data = memoryview(bytes(self.samples[2 * start:len(self.samples) & ~1])).cast("h")
        n = self.WINDOW
        return [sum(abs(v) for v in data[i:i + n]) > self.LOUD * n
                for i in range(0, len(data) - n + 1, n)]

    def game_env(self, config):
        """What a game started on the display needs to play here, with its own settings."""
        return {"PULSE_SERVER": self.server, "XDG_CONFIG_HOME": config}

    def mark(self, action, quiet=0.5, timeout=DEADLINE):
        """Waits until the last quiet seconds were silent and returns the sample count: the
        time of the action that follows."""
        windows = int(quiet * self.RATE / self.WINDOW)

        def silent():
            start = max(0, self.count() - windows * self.WINDOW)
            w = self.loud(start)
            return len(w) >= windows - 1 and not any(w)
        wait_for("silence before " + action, silent, timeout=timeout)
        return self.count()

    def heard(self, mark, what, timeout=DEADLINE):
        """Waits for speech after mark, to its end; returns its delay and length in seconds.
        A word is at least 0.15 s of sound; it has ended after 0.4 s of silence."""
        end = time.monotonic() + timeout
        while True:
            w = self.loud(mark)
            if any(w):
                first = w.index(True)
                last = len(w) - 1 - w[::-1].index(True)
                if sum(w) >= 15 and len(w) - 1 - last >= 40:
                    return first / 100, (last + 1 - first) / 100
            if time.monotonic() > end:
                raise Failure("%s: %s" % (what, "too short a sound (%d ms)" % (10 * sum(w))
                                          if any(w) else "nothing heard"))
            time.sleep(0.05)

    def silent_since(self, mark, what):
        w = self.loud(mark)
        check(not any(w), "%s: %d ms of sound heard" % (what, 10 * sum(w)))
        return len(w) / 100

    def close(self):
        for p in (self.parec, self.daemon):
            if p and p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait(5)
        if self.reader:
            self.reader.join(5)
        if self.parec:
            self.parec.stdout.close()
        self.log.close()
        with open(os.path.join(self.out, "recording.raw"), "wb") as f:
            f.write(self.samples)
        shutil.rmtree(self.folder, ignore_errors=True)


@contextlib.contextmanager
def environment(d, values):
    """Games started meanwhile on the display get these variables besides."""
    saved = d.env
    d.env = dict(saved, **values)
    try:
        yield
    finally:
        d.env = saved


def settings_folder(direLesMots=None):
    """A configuration folder of the game's own: the switch as given, or none set."""
    config = tempfile.mkdtemp(prefix="vistalou-e2e-config-")
    FOLDERS.append(config)
    if direLesMots is not None:
        os.mkdir(os.path.join(config, "vistalou"))
        with open(os.path.join(config, "vistalou", "vistalou.conf"), "w") as f:
            f.write("[parole]\ndireLesMots=%s\n" % ("true" if direLesMots else "false"))
    return config


def case_words_are_heard(s, d):
    """The voice on, as by default: the word is heard when the window appears, again when its
    last letter is typed and when its picture is clicked; the next word is heard too. Letters
    that do not end the word say nothing."""
    sound = Sound(d.out)
    folder = make_folder(s.source, saved_game(exercise=3))
    try:
        with environment(d, sound.game_env(settings_folder())):
            t = sound.mark("the start")
            g = s.start(d, folder)
            try:
                heard = [("start", sound.heard(t, "the first word, when the window appears"))]
                t = sound.mark("the first letters")
                g.type("canar")
                g.expect("speech_letters", lambda v: s.name_shown(
                    v, "canard", 1, [True] * 5 + [False]) is None, "canar is not shown")
                # Nothing to wait for: the time a word takes to be heard, and more.
                time.sleep(1.5)
                sound.silent_since(t, "letters that do not end the word")

                t = sound.mark("the last letter")
                g.type("d")
                heard.append(("complete", sound.heard(t, "the completed word")))
                g.expect("speech_complete", lambda v: s.name_shown(
                    v, "canard", 1, [True] * 6) is None, "canard is not shown whole")

                t = sound.mark("the click")
                g.click(166, 80)
                heard.append(("click", sound.heard(t, "a click on the picture")))

                t = sound.mark("Enter")
                g.key("Return")
                g.expect("speech_next", lambda v: not s.picture_at(v, CANARD),
                         "Enter brought no new word")
                heard.append(("next", sound.heard(t, "the next word")))
                check(g.running(), "the game ended")
                print("      heard (delay, length in s): " + ", ".join(
                    "%s %.2f %.2f" % (what, a, b) for what, (a, b) in heard))
            finally:
                g.stop()
    finally:
        sound.close()


def case_words_unsaid_when_switched_off(s, d):
    """"Dire les mots" off in the game's settings: the same actions play, and nothing is
    heard."""
    sound = Sound(d.out)
    folder = make_folder(s.source, saved_game(exercise=3))
    try:
        with environment(d, sound.game_env(settings_folder(direLesMots=False))):
            t = sound.mark("the start")
            began = time.monotonic()
            g = s.start(d, folder)
            try:
                g.expect("unsaid_start", lambda v: s.picture_at(v, CANARD) and s.name_shown(
                    v, "canard", 1, [False] * 6) is None, "canard is not shown")
                g.type("canard")
                g.expect("unsaid_complete", lambda v: s.name_shown(
                    v, "canard", 1, [True] * 6) is None, "canard is not shown whole")
                g.click(166, 80)
                g.key("Return")
                g.expect("unsaid_next", lambda v: not s.picture_at(v, CANARD),
                         "Enter brought no new word")
                # Longer than a word takes to be heard with the voice on.
                time.sleep(3)
                check(g.running(), "the game ended")
                recorded = sound.silent_since(t, "with the voice off")
                # Silence only counts if the recording went on all along.
                check(recorded >= time.monotonic() - began - 1,
                      "the recording stopped: %.1f s recorded" % recorded)
            finally:
                g.stop()
    finally:
        sound.close()


def case_praise_is_heard(s, d):
    """The voice on: a perfect word of exercise 5 is heard when its last letter is typed, and
    its assessment (the rosette) is followed by a praise; the challenge's trophy by its own."""
    sound = Sound(d.out)
    try:
        with environment(d, sound.game_env(settings_folder())):
            heard = []
            for label, saved, icon, spot in (
                    ("rosette", saved_game(exercise=5), 4, (150, 219)),
                    ("trophy", saved_game(exercise=6, series=4), 5, (150, 219))):
                folder = make_folder(s.source, saved)
                t = sound.mark("the start")
                g = s.start(d, folder)
                try:
                    sound.heard(t, "%s: the first word" % label)
                    t = sound.mark("%s: the word" % label)
                    g.type("canard")
                    heard.append(("%s word" % label, sound.heard(t, "%s: the word" % label)))
                    t = sound.mark("%s: Enter" % label)
                    g.key("Return")
                    g.expect("praise_%s" % label, lambda v: s.icon_at(v, icon, *spot),
                             "%s: not shown" % label)
                    delay, length = sound.heard(t, "%s: the praise" % label)
                    heard.append(("%s praise" % label, (delay, length)))
                    # A praise is a short phrase: more than a blip, less than a sentence.
                    check(0.25 <= length <= 3.5, "%s: a praise of %.2f s" % (label, length))
                    check(g.running(), "the game ended")
                finally:
                    g.stop()
            print("      heard (delay, length in s): " + ", ".join(
                "%s %.2f %.2f" % (what, a, b) for what, (a, b) in heard))
    finally:
        sound.close()


def case_praise_unsaid_when_switched_off(s, d):
    """"Dire les mots" off: the trophy is shown, and nothing is heard."""
    sound = Sound(d.out)
    folder = make_folder(s.source, saved_game(exercise=6, series=4))
    try:
        with environment(d, sound.game_env(settings_folder(direLesMots=False))):
            t = sound.mark("the start")
            began = time.monotonic()
            g = s.start(d, folder)
            try:
                g.type("canard")
                g.key("Return")
                g.expect("unsaid_trophy", lambda v: s.icon_at(v, 5, 150, 219),
                         "no trophy at (150, 219)")
                # Longer than the word and its praise take with the voice on.
                time.sleep(3)
                recorded = sound.silent_since(t, "the trophy with the voice off")
                check(recorded >= time.monotonic() - began - 1,
                      "the recording stopped: %.1f s recorded" % recorded)
            finally:
                g.stop()
    finally:
        sound.close()


WELCOME = "^Bienvenue dans Vistalou \\?$"


def welcome_window(g):
    return wait_for("the welcome", lambda: (g.windows(WELCOME) or [None])[0], timeout=15)


def case_welcome_from_the_menu_launcher(s, d):
    """--accueil, as the menu's launcher starts the game, in a folder without a saved game:
    the welcome asks the child's age before the game shows; the age chosen gives its settings,
    saved at once, and the next start goes straight to the game."""
    for key, fields, shown in (("alt+7", "15012111", [False] * 6), ("alt+3", "3103050", None)):
        folder = make_folder(s.source)
        g = Game(d, s.program, folder, wait_main=False, options=["--accueil"])
        try:
            wid = welcome_window(g)
            g.activate(wid)
            d.screenshot(os.path.join(d.out, "welcome.png"))
            check(g.find_main() is None, "the game shows before the welcome is answered")
            _, _, w, h = g.geometry(wid)
            check(300 <= w <= 1000 and 150 <= h <= 600, "the welcome is %d x %d" % (w, h))
            g.key(key)
            g.wait_main()
            if shown is not None:
                v = g.expect("welcome_%s" % key, lambda v: s.name_shown(
                    v, "canard", 1, shown) is None, "%s: canard is not laid out hidden" % key)
            else:
                g.shot("welcome_%s" % key)
            check(read_saved(folder).startswith(fields),
                  "%s: saved %s, not %s..." % (key, read_saved(folder), fields))
        finally:
            g.stop()
        g = Game(d, s.program, folder, options=["--accueil"])
        try:
            check(not g.windows(WELCOME), "the welcome came back in a folder with a saved game")
            check(read_saved(folder).startswith(fields), "the second start changed the file")
        finally:
            g.stop()


def case_no_sound_is_said(s, d):
    """A computer with no sound: no sound server answers and ALSA has no card. The game plays;
    once its first word has found no sound, the parameters dialog says "(pas de son)" after
    "Dire les mots", still ticked, and the output holds one line about it and no ALSA line."""
    folder = make_folder(s.source, saved_game(exercise=3))
    nowhere = tempfile.mkdtemp(prefix="vistalou-e2e-nosound-")
    FOLDERS.append(nowhere)
    values = {"PULSE_SERVER": "unix:" + os.path.join(nowhere, "no-server"),
              "XDG_CONFIG_HOME": settings_folder()}
    if os.path.exists("/dev/snd"):
        # A machine with a sound card: ALSA is given a configuration with none.
        values["ALSA_CONFIG_PATH"] = os.path.join(nowhere, "alsa.conf")
        open(values["ALSA_CONFIG_PATH"], "w").close()
    with environment(d, values):
        g = s.start(d, folder)
    try:
        wait_for("the voice to find no sound", lambda: any(
            line.startswith("Voix : ni PulseAudio") for line in g.output().splitlines()))
        g.click(134 + 31, 255 + 18)
        wid = dialog(g, "Paramètres de Vistalou \\?")
        ox, oy, _, _ = g.geometry(wid)

        def dark(view, x0, x1, y0, y1):
            return sum(1 for y in range(y0, y1) for x in range(x0, x1)
                       if sum(view.pixel(x, y)) < 200)
        path = os.path.join(s.out, "no_sound_dialog.png")

        # The Options box stands at (8, 96), "Dire les mots" on its row at (16, 64), its
        # caption ending before x 100; the notice follows it.
        def notice():
            v = View(d.screenshot(path), (ox, oy))
            return v if dark(v, 110, 150, 162, 176) >= 20 else None
        view = wait_for("the notice after Dire les mots", notice)
        check(dark(view, 26, 36, 163, 174) >= 10, "Dire les mots is not ticked")
        g.click(176 + 18, 172 + 18, origin=(ox, oy))
        wait_for("the dialog to close", lambda: not g.windows("^Paramètres de Vistalou \\?$"))
        check(g.running(), "the game ended")
    finally:
        g.stop()
    lines = g.output().splitlines()
    print("      output: " + " | ".join(lines))
    check(not [line for line in lines if line.startswith("ALSA lib")], "ALSA wrote to the output")
    check(len([line for line in lines if line.startswith("Voix :")]) == 1,
          "not one line about the sound: %s" % lines)


# ---------------------------------------------------------------------------------------------
# The children and the journal.

JOURNAL = "vistalou.sqlite"


def add_children(s, folder, *children):
    """Registers children with the command line, as the tests do until the notebook."""
    args = [s.program]
    for name, picture in children:
        args += ["--enfant-ajoute", "%s,%d" % (name, picture)]
    r = subprocess.run(args, cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                       text=True, timeout=30)
    check(r.returncode == 0, "--enfant-ajoute failed: %s" % r.stdout)


def chooser_tiles(n):
    """The tiles of the chooser for n children (one or two), and their pictures' places,
    in the game's coordinates, as the chooser lays them out."""
    w, h, gap = 148, 166, (331 - n * 148) // (n + 1)
    left = (331 - n * w - (n - 1) * gap) // 2
    top = 30 + (291 - 30 - h) // 2
    tiles = [(left + i * (w + gap), top, w, h) for i in range(n)]
    return tiles, [(x + (w - 1) // 2 - 63, y + 6) for x, y, w, h in tiles]


def chooser_shown(v, pictures):
    tiles, places = chooser_tiles(len(pictures))
    for (x, y), index in zip(places, pictures):
        colour = picture_color(index)
        if not all(v.pixel(x + dx, y + dy) == colour for dx, dy in
                   ((0, 0), (127, 0), (0, 127), (127, 127), (64, 64))):
            return False
    return v.pixel(2, 2) == (0, 0, 255)


def name_pixels(v, tile):
    """The blue pixels of the first name under a tile's picture."""
    x, y, w, h = tile
    return sum(v.pixel(i, j) == (0, 0, 255) for i in range(x + 2, x + w - 2)
               for j in range(y + 136, y + h - 2))


def word_on_screen(s, v):
    """The catalogue index whose picture the play area shows, or None. Two entries 600 apart
    share a colour: the name's row, all hidden or all shown, tells them apart."""
    colour = v.pixel(166, 80)
    found = [i for i in range(len(s.words)) if picture_color(i) == colour and s.picture_at(v, i)]
    if len(found) > 1:
        found = [i for i in found if any(s.name_shown(v, name_of(s, i), 1, [shown] * len(
            name_of(s, i))) is None for shown in (False, True))] or found
    return found[0] if found else None


def case_two_children_choose_and_resume(s, d):
    """Two children: "Qui joue ?" shows both pictures and names; each child's game is their
    own, after a change and after a restart; the small picture brings the chooser back."""
    folder = make_folder(s.source, saved_game(exercise=4))
    LEA, TOM = 12, 40
    add_children(s, folder, ("Léa", LEA), ("Tom", TOM))
    g = s.start(d, folder)
    try:
        v = g.expect("chooser", lambda v: chooser_shown(v, (LEA, TOM)),
                     "the chooser does not show both pictures")
        tiles, _ = chooser_tiles(2)
        for tile, name in zip(tiles, ("Léa", "Tom")):
            check(name_pixels(v, tile) > 40, "no first name under %s's picture" % name)
        client_shot(g, "chooser_client")
        # Léa (the first tile, chosen first) plays the file's game.
        g.key("Return")
        g.expect("lea", lambda v: s.picture_at(v, CANARD) and s.name_shown(
            v, "canard", 1, [False] * 6) is None, "Léa's word is not the saved one")
        g.type("ca")
        g.expect("lea_ca", lambda v: s.name_shown(v, "canard", 1, [True] * 2 + [False] * 4)
                 is None, "Léa's letters")
        # The small picture at the corner: the chooser again; Tom starts a first game.
        g.click(20, 20)
        g.expect("chooser_again", lambda v: chooser_shown(v, (LEA, TOM)),
                 "the child's picture does not bring the chooser back")
        g.key("Right", "Return")
        g.expect("tom", lambda v: s.picture_at(v, CANARD) and s.name_shown(
            v, "canard", 1, [True] * 6) is None, "Tom's first game is not a first start")
        g.key("Return")
        v = g.expect("tom_next", lambda v: word_on_screen(s, v) not in (None, CANARD),
                     "Tom got no new word")
        tom_word = word_on_screen(s, v)
        g.click(98 + 18, 255 + 18)
        g.wait_end()
    finally:
        g.stop()
    check(read_saved(folder) == saved_game(exercise=4, shown=[True] * 2),
          "Léa's game in vslecrit.dat is %r" % read_saved(folder))
    # The chooser opens on the child who played last: Tom, both times.
    for child, key, want in (("Tom", ("Return",), tom_word), ("Léa", ("Left", "Return"), CANARD)):
        g = s.start(d, folder)
        try:
            g.expect("restart_%s_chooser" % child, lambda v: chooser_shown(v, (LEA, TOM)),
                     "no chooser after a restart")
            g.key(*key)
            g.expect("restart_%s" % child, lambda v: word_on_screen(s, v) == want,
                     "%s does not find their word again" % child)
            if child == "Léa":
                g.expect("restart_lea_letters", lambda v: s.name_shown(
                    v, "canard", 1, [True] * 2 + [False] * 4) is None, "Léa's letters are lost")
            g.click(98 + 18, 255 + 18)
            g.wait_end()
        finally:
            g.stop()
    with contextlib.closing(sqlite3.connect(os.path.join(folder, JOURNAL))) as db:
        check(db.execute("PRAGMA integrity_check").fetchone()[0] == "ok", "integrity")
        per_child = dict(db.execute("SELECT prenom, count(*) FROM mots JOIN enfants"
                                    " ON enfants.id = mots.enfant GROUP BY prenom"))
    check(per_child.get("Léa", 0) >= 2 and per_child.get("Tom", 0) >= 3,
          "words recorded per child: %r" % per_child)


def case_family_week(s, d):
    """A family's week in short: Léa plays with a few big letters on the screen and no voice,
    Tom with the keyboard alone and the voice, as a parent set each of them; after every
    restart and every change of child, each has their own panel, window and voice switch."""
    folder = make_folder(s.source, saved_game(exercise=2))
    LEA, TOM = 12, 40
    add_children(s, folder, ("Léa", LEA), ("Tom", TOM))
    with contextlib.closing(sqlite3.connect(os.path.join(folder, JOURNAL))) as db:
        ids = dict(db.execute("SELECT prenom, id FROM enfants"))
        # What the parameters dialog keeps for each child: voice, letters, panel (2: a few).
        db.execute("INSERT INTO options VALUES (?, 0, 0, 2)", (ids["Léa"],))
        db.execute("INSERT INTO options VALUES (?, 1, 0, 0)", (ids["Tom"],))
        db.commit()
    heights = {"Léa": 291 + PANEL["quelques"], "Tom": 291}
    # Three starts; each opens on the child who played last, and both play.
    for start, (first, second) in enumerate((("Léa", "Tom"), ("Tom", "Léa"), ("Léa", "Tom"))):
        # The file's game is Léa's: the window takes her panel as soon as the journal is open.
        g = Game(d, s.program, folder, client=(331, heights["Léa"]))
        try:
            g.expect("week%d_chooser" % start, lambda v: chooser_shown(v, (LEA, TOM)),
                     "start %d: no chooser" % start)
            for turn, child in enumerate((first, second)):
                if turn:
                    g.click(20, 20)
                    g.expect("week%d_chooser_again" % start,
                             lambda v: chooser_shown(v, (LEA, TOM)), "no chooser again")
                    g.key("Left" if child == "Léa" else "Right")
                g.key("Return")
                wait_for("start %d, %s: the window of %d pixels" % (start, child, heights[child]),
                         lambda: g.geometry(g.window)[3] == heights[child]
                         or None, timeout=10)
                g.key("Return")
            g.click(98 + 18, 255 + 18)
            g.wait_end()
        finally:
            g.stop()
        print("      start %d: %s then %s, each with their own panel" % (start, first, second))
    with contextlib.closing(sqlite3.connect(os.path.join(folder, JOURNAL))) as db:
        kept = dict((p, (m, l, e)) for p, m, l, e in db.execute(
            "SELECT prenom, dire_mots, dire_lettres, lettres_ecran FROM options"
            " JOIN enfants ON enfants.id = options.enfant"))
    check(kept == {"Léa": (0, 0, 2), "Tom": (1, 0, 0)}, "options kept: %r" % kept)


def case_one_child_starts_as_before(s, d):
    """With one child registered, the start is the start without any, pixel for pixel."""
    shots = []
    for label, children in (("none", ()), ("one", (("Léa", 12),))):
        folder = make_folder(s.source, saved_game(exercise=4, shown=[True] * 2))
        if children:
            add_children(s, folder, *children)
        g = s.start(d, folder)
        try:
            g.expect("%s_word" % label, lambda v: s.picture_at(v, CANARD) and s.name_shown(
                v, "canard", 1, [True] * 2 + [False] * 4) is None, "the saved word")
            # Once the journal is open, nothing more is drawn.
            wait_for("the journal", lambda: os.path.exists(os.path.join(folder, JOURNAL + "-wal")))
            g.settle()
            shots.append(client_shot(g, "client_%s" % label))
        finally:
            g.stop()
    check(same_pixels(*shots), "one child's start differs from the start without children")


def case_second_start_brings_the_first_forward(s, d):
    """A second start in the same folder brings the first window forward and ends; after the
    first was killed, the next start plays."""
    folder = make_folder(s.source)
    g = s.start(d, folder)
    try:
        d.x("xdotool", "windowminimize", "--sync", g.window)
        second = subprocess.run([s.program], cwd=folder, env=d.env, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, timeout=15)
        check(second.returncode == 0, "the second start ended with %d" % second.returncode)
        wait_for("the first window forward", lambda: subprocess.run(
            ["xdotool", "getactivewindow"], env=d.env, stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL, text=True).stdout.strip() == str(int(g.window)),
            timeout=10)
        check(g.running(), "the first game ended")
        check(len(g.windows("^Vistalou \\?$")) == 1, "two game windows")
        g.proc.send_signal(signal.SIGKILL)
        g.proc.wait(5)
    finally:
        g.stop()
    g = s.start(d, folder)
    try:
        g.expect("after_kill", lambda v: s.picture_at(v, CANARD), "no game after a kill")
    finally:
        g.stop()


def case_killed_at_random(s, d):
    """The game killed with SIGKILL at random moments, many times: the journal is never
    corrupt, every word ended before a kill is in it, and the saved game stays valid."""
    seed = int(os.environ.get("E2E_GRAINE", time.time()))
    rnd = random.Random(seed)
    print("      seed E2E_GRAINE=%d" % seed)
    saved = saved_game(exercise=4, maxi=6, accents=False)
    folder = make_folder(s.source, saved)
    path = os.path.join(folder, JOURNAL)
    ended = 0   # words seen ended on the screen, over every run
    keys = 0    # their keys, every one typed
    runs = int(os.environ.get("E2E_MORTS", 30))
    for run_number in range(runs):
        g = s.start(d, folder)
        try:
            moment = rnd.choice(("start", "typing", "after_enter"))
            if moment == "start":
                time.sleep(rnd.uniform(0, 0.3))
            else:
                for _ in range(rnd.randint(1, 4)):
                    v = g.shot("run", until=lambda v: word_on_screen(s, v) is not None)
                    word = word_on_screen(s, v)
                    check(word is not None, "no word on the screen")
                    name = name_of(s, word)
                    before = v.pixel(166, 80)
                    letters = [c for c in name if c not in " '-"]
                    d.x("xdotool", "type", "--delay", "15", "".join(letters))
                    g.expect("typed", lambda v: s.name_shown(v, name, 1, [True] * len(name))
                             is None, "the word %s did not fill" % name)
                    g.key("Return")
                    g.expect("next", lambda v: word_on_screen(s, v) is not None
                             and v.pixel(166, 80) != before, "no new word")
                    ended += 1
                    keys += len(letters)
                if moment == "typing":
                    d.x("xdotool", "type", "--delay", "15", "abc"[:rnd.randint(1, 3)])
                time.sleep(rnd.uniform(0, 0.2))
            g.proc.send_signal(signal.SIGKILL)
            g.proc.wait(5)
        finally:
            g.stop()
        check(read_saved(folder) == saved, "run %d: the saved game changed" % run_number)
        if not os.path.exists(path):
            continue
        with contextlib.closing(sqlite3.connect(path)) as db:
            integrity = db.execute("PRAGMA integrity_check").fetchone()[0]
            check(integrity == "ok", "run %d: integrity_check says %s" % (run_number, integrity))
            in_journal = db.execute("SELECT count(*) FROM mots WHERE issue IN (1, 5)").fetchone()[0]
            good_keys = db.execute("SELECT count(*) FROM touches WHERE juste = 1").fetchone()[0]
        check(in_journal >= ended, "run %d: %d words ended on the screen, %d in the journal"
              % (run_number, ended, in_journal))
        check(good_keys >= keys, "run %d: %d keys of ended words typed, %d in the journal"
              % (run_number, keys, good_keys))
    check(ended > 0, "no word was ever ended")
    # After all that, a game that quits leaves both files whole.
    g = s.start(d, folder)
    try:
        g.expect("last", lambda v: word_on_screen(s, v) is not None, "no word")
        g.click(98 + 18, 255 + 18)
        g.wait_end()
    finally:
        g.stop()
    check(len(read_saved(folder)) == 40, "vslecrit.dat is not 40 characters")
    with contextlib.closing(sqlite3.connect(path)) as db:
        check(db.execute("PRAGMA integrity_check").fetchone()[0] == "ok", "final integrity")
        cut = db.execute("SELECT count(*) FROM mots WHERE issue IS NULL").fetchone()[0]
    check(cut >= 1, "no word was cut by a kill")
    print("      %d kills, %d words ended on the screen before them, all in the journal"
          % (runs, ended))


NOTEBOOK_BAR = (0x2b, 0x6c, 0xb0)
NOTEBOOK_PLAYED = (0x2e, 0x9e, 0x44)


def x_windows(d, name):
    r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name], env=d.env,
                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    return r.stdout.split()


def window_box(d, wid):
    """A window's place and size on the screen."""
    info = dict(line.strip().partition(":")[::2] for line in d.x("xwininfo", "-id", wid)
                .splitlines() if ":" in line)
    return tuple(int(info[k].strip()) for k in ("Absolute upper-left X", "Absolute upper-left Y",
                                                "Width", "Height"))


def open_notebook(s, d, folder, name):
    """vistalou --carnet in the folder, the adults' question answered ("trois fois quatre",
    the question the suite fixes), and a screenshot of the notebook's window; closed with its
    button's key. Gives the window's geometry and the screenshot."""
    env = dict(d.env, VISTALOU_GRAINE_QUESTION="7")
    proc = subprocess.Popen([s.program, "--carnet"], cwd=folder, env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    try:
        question = wait_for("the adults' question",
                            lambda: (x_windows(d, "^Carnet des parents$") or [None])[0], timeout=15)
        subprocess.run(["xdotool", "windowactivate", "--sync", question], env=d.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        d.x("xdotool", "key", "--delay", "40", "1", "2", "Return")
        wid = wait_for("the notebook", lambda: (x_windows(d, "^Carnet des parents — ") or [None])[0],
                       timeout=15)
        x, y, w, h = window_box(d, wid)
        shot = wait_for("the notebook's chart", lambda: (lambda v: v if any(
            v.pixel(i, j) == NOTEBOOK_BAR for i in range(x, x + w, 2)
            for j in range(y, y + h, 2)) else None)(
                d.screenshot(os.path.join(d.out, name + ".png"))), timeout=15)
        subprocess.run(["xdotool", "windowactivate", "--sync", wid], env=d.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        d.x("xdotool", "key", "alt+f")
        proc.wait(10)
        return (x, y, w, h), shot
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait(5)


def case_parents_notebook(s, d):
    """Words played for real, then the notebook behind its question, on 1024 x 768 and on
    1920 x 1080: the whole window on the screen, the day played and its bar drawn."""
    folder = make_folder(s.source, saved_game(exercise=5))
    g = s.start(d, folder)
    try:
        g.type("cxanard")       # x in place of the a
        g.expect("notebook_word", lambda v: s.name_shown(v, "canard", 1, [True] * 6) is None,
                 "canard is not complete")
        g.key("Return")
        g.expect("notebook_assessed", lambda v: s.icon_at(v, 3, 63 + 58 * 3, 219),
                 "no assessment")
        g.key("Return")
        g.expect("notebook_next", lambda v: not s.picture_at(v, CANARD), "no new word")
        g.click(98 + 18, 255 + 18)
        g.wait_end()
    finally:
        g.stop()
    with contextlib.closing(sqlite3.connect(os.path.join(folder, JOURNAL))) as db:
        check(db.execute("SELECT count(*) FROM touches").fetchone()[0] == 7,
              "the seven keys are not in the journal")
    for display, name in ((d, "notebook_1024x768"), (big_display(s), "notebook_1920x1080")):
        (x, y, w, h), shot = open_notebook(s, display, folder, name)
        sw, sh = display.size
        check(x >= 0 and y >= 0 and x + w <= sw and y + h <= sh,
              "%s: the notebook (%d,%d %dx%d) is not all on the screen" % (name, x, y, w, h))
        check(any(shot.pixel(i, j) == NOTEBOOK_PLAYED for i in range(x, x + w, 2)
                  for j in range(y, y + h // 2, 2)), "%s: no day shown as played" % name)


# ---------------------------------------------------------------------------------------------
# Letters on the screen, played with the mouse alone.

LETTERS = "abcdefghijklmnopqrstuvwxyz"
# The panel under the game (at y 291): its height, and where its answer and next buttons are.
PANEL = {"toutes": 152, "quelques": 72}
PANEL_BUTTONS = {"toutes": ((21, 291 + 130), (309, 291 + 130)),
                 "quelques": ((21, 291 + 40), (310, 291 + 40))}


def letters_settings(form):
    config = tempfile.mkdtemp(prefix="vistalou-e2e-config-")
    FOLDERS.append(config)
    os.mkdir(os.path.join(config, "vistalou"))
    with open(os.path.join(config, "vistalou", "vistalou.conf"), "w") as f:
        f.write("[lettres]\necran=%s\n" % form)
    return config


def key_of(c, style):
    """The key that types a letter of a name: capitals draw an accented letter plain."""
    if style == 3 and c in ACCENTS:
        return PLAIN[ACCENTS.index(c)]
    return c


def doubled(rows, k):
    return [[c for c in row for _ in range(k)] for row in rows for _ in range(k)]


def all_keys(name, style):
    """Every letter's key centre, a to z on rows of nine, then the word's accented letters
    between the answer and next buttons."""
    keys = {}
    for i, c in enumerate(LETTERS):
        keys[c] = (3 + 36 * (i % 9), 295 + 36 * (i // 9))
    accents = []
    for c in name:
        if style != 3 and c in ACCENTS and c not in accents:
            accents.append(c)
    start = 1 + (7 - len(accents)) // 2
    for k, c in enumerate(accents):
        keys[c] = (3 + 36 * (start + k), 295 + 108)
    return keys


def few_keys(s, view, style):
    """The few big keys on the screen, read from their glyphs: [(letter, key corner)]."""
    glyphs = {c: doubled(s.art.glyphs[style][glyph_index(c, style)], 2)
              for c in LETTERS + (ACCENTS if style != 3 else "")}
    for n in (6, 5, 4):
        found = []
        for i in range(n):
            x0, y0 = 39 + (6 - n) * 21 + i * 42, 295
            c = next((c for c, rows in glyphs.items() if view.matches(x0 + 9, y0 + 3, rows)),
                     None)
            if c is None:
                break
            found.append((c, (x0, y0)))
        if len(found) == n:
            return found
    return None


def word_shown(s, view, previous):
    """The catalogue index of the word whose picture is shown, not previous."""
    colour = view.pixel(166, 80)
    for i in range(len(s.words)):
        if i != previous and s.picture_at(view, i) and picture_color(i) == colour:
            return i
    return None


def play_on_panel(s, g, form, style, index, label):
    """Plays the word from its start to its end by clicking the panel's keys, each checked
    to show its letter's glyph first; exercise 4: the letters from left to right."""
    name = s.words[index][0]
    shown = [c in " '-" for c in name]
    v = g.shot(label + "_start")
    for i, c in enumerate(name):
        if shown[i]:
            continue
        key = key_of(c, style)
        if form == "toutes":
            x0, y0 = all_keys(name, style)[key]
            check(v.matches(x0 + 12, y0 + 3, s.art.glyphs[style][glyph_index(key, style)]),
                  "%s: the key of %s does not show its glyph" % (label, key))
        else:
            keys = few_keys(s, v, style)
            check(keys is not None, "%s: the few keys cannot be read" % label)
            corner = dict(keys).get(key)
            check(corner is not None, "%s: no key for %s among %s" % (
                label, key, "".join(k for k, _ in keys)))
            x0, y0 = corner
        g.click(x0 + 18, y0 + 18)
        shown[i] = True
        v = g.expect(label + "_%d" % i,
                     lambda v: s.name_shown(v, name, style, shown) is None,
                     "%s: the click on %s did not show it" % (label, key))
    return v


def case_letters_on_screen(s, d):
    """The letters on the screen, every letter and a few, at zoom 1 and zoom 2: two whole words
    played with the mouse alone, each key showing its glyph, the panel's own next button
    between them. (In full screen the panel has a zoom and a place of its own, beside or under
    the game: tst_clavierecran plays it there.)"""
    big = big_display(s)
    runs = (("toutes", d, 1, False), ("quelques", d, 1, False),
            ("toutes", big, 2, False), ("quelques", big, 2, False))
    for form, disp, zoom, full in runs:
        label = "%s_%s" % (form, "full" if full else "zoom%d" % zoom)
        style = 2 if form == "toutes" else 1
        exercise = 5 if form == "toutes" else 4
        client = (331, 291 + PANEL[form])
        options = ["--plein-ecran"] if full else (["--zoom", "2"] if zoom == 2 else [])
        folder = make_folder(s.source, saved_game(style=style, exercise=exercise))
        with environment(disp, {"XDG_CONFIG_HOME": letters_settings(form)}):
            g = Game(disp, s.program, folder, options=options, zoom=zoom, full_screen=full,
                     client=client)
        try:
            g.expect(label, lambda v: s.picture_at(v, CANARD), "%s: no picture" % label)
            if full:
                check(g.geometry(g.window) == (0, 0) + disp.size, "the screen is not covered")
            play_on_panel(s, g, form, style, CANARD, label + "_canard")
            following = PANEL_BUTTONS[form][1]
            if exercise == 5:
                g.click(following[0] - 8, following[1])
                g.expect(label + "_rosette", lambda v: s.icon_at(v, 4, 150, 219),
                         "%s: the panel's next button gave no rosette" % label)
            # Away from the last click, so that it is no double click.
            g.click(following[0] + 8, following[1])
            v = g.expect(label + "_next", lambda v: word_shown(s, v, CANARD) is not None,
                         "%s: the panel's next button brought no new word" % label)
            second = word_shown(s, v, CANARD)
            play_on_panel(s, g, form, style, second, label + "_second")
            client_view = client_shot(g, label + "_window")
            print("      %s: %s and %s played; %s" % (label, "canard", s.words[second][0],
                                                     os.path.basename(client_view)))
        finally:
            g.stop()


def case_letters_chosen_in_parameters(s, d):
    """"Lettres à l'écran" in the parameters dialog: "quelques lettres" makes the window grow
    by the panel at once and at the next start; "non" gives the window of 331 x 291 again."""
    folder = make_folder(s.source, saved_game(exercise=3))
    config = tempfile.mkdtemp(prefix="vistalou-e2e-config-")
    FOLDERS.append(config)

    def choose(g, downs, client):
        g.click(134 + 31, 255 + 18)
        wid = dialog(g, "Paramètres de Vistalou \\?")
        ox, oy, _, _ = g.geometry(wid)
        g.activate(wid)
        # The list opens under a click; its keys choose in it.
        g.click(120 + 96, 261 + 10, origin=(ox, oy))
        g.settle()
        g.key("Home", *["Down"] * downs, "Return")
        g.d.screenshot(os.path.join(s.out, "letters_dialog_%d.png" % downs))
        g.click(280 + 18, 173 + 18, origin=(ox, oy))
        wait_for("the dialog to close", lambda: not g.windows("^Paramètres"))
        g.client = client
        g.window = wait_for("the window at %dx%d" % client, g.find_main)

    with environment(d, {"XDG_CONFIG_HOME": config}):
        g = s.start(d, folder)
        try:
            choose(g, 2, (331, 291 + PANEL["quelques"]))
            g.expect("letters_chosen", lambda v: few_keys(s, v, 1) is not None,
                     "the few keys are not shown")
            g.stop()
            g = Game(d, s.program, folder, client=(331, 291 + PANEL["quelques"]))
            choose(g, 0, (331, 291))
            g.stop()
            g = Game(d, s.program, folder)
            g.expect("letters_off", lambda v: s.picture_at(v, CANARD), "no picture")
        finally:
            g.stop()



# ---------------------------------------------------------------------------------------------
# A child's own words, added by an adult in the notebook.

def window_of(d, pattern, what):
    wid = wait_for(what, lambda: (x_windows(d, pattern) or [None])[0], timeout=15)
    subprocess.run(["xdotool", "windowactivate", "--sync", wid], env=d.env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return wid


def adult_keys(d, *keys):
    d.x("xdotool", "key", "--delay", "80", *keys)


def adult_types(d, text):
    d.x("xdotool", "type", "--delay", "80", text)


def add_own_word(s, d, word, photo):
    """In the notebook's "Les mots à soi": a word typed, its picture chosen in the file dialog,
    the frame as it starts, OK."""
    adult_keys(d, "alt+a")
    window_of(d, "^Ajouter un mot$", "the word editor")
    adult_keys(d, "alt+m")
    adult_types(d, word)
    adult_keys(d, "alt+i")
    window_of(d, "^Choisir une image$", "the file dialog")
    adult_types(d, photo)
    adult_keys(d, "Return")
    wait_for("the file dialog to close", lambda: not x_windows(d, "^Choisir une image$"),
             timeout=15)
    editor = window_of(d, "^Ajouter un mot$", "the word editor again")
    adult_keys(d, "alt+m", "Return")
    wait_for("the word editor to close", lambda: editor not in x_windows(d, "^Ajouter un mot$"),
             timeout=15)


def bmp_pixels(data):
    """The pixels of a 24-bit BMP file, top row first."""
    offset, = struct.unpack_from("<I", data, 10)
    w, h = struct.unpack_from("<ii", data, 18)
    bpp, = struct.unpack_from("<H", data, 28)
    check(bpp == 24, "the picture kept is %d bits a pixel" % bpp)
    stride = (w * 3 + 3) // 4 * 4
    rows = []
    for r in range(abs(h)):
        y = abs(h) - 1 - r if h > 0 else r
        base = offset + y * stride
        rows.append([(data[base + 3 * x + 2], data[base + 3 * x + 1], data[base + 3 * x])
                     for x in range(w)])
    return rows


def shows_picture(v, rows):
    """Whether the play area shows those 64 x 64 pixels as the word's picture (a sample of
    every fourth pixel)."""
    return all(v.pixel(134 + x, 50 + y) == rows[y][x] for y in range(0, 64, 4)
               for x in range(0, 64, 4))


def image_plugins(pid):
    with open("/proc/%d/maps" % pid) as f:
        return sorted({line.split()[-1] for line in f if "/imageformats/" in line})


def case_own_words(s, d):
    """An adult adds "Léa" with a photo, and "papa", in the notebook, and sets the child's
    list to their own words; the game then draws them: Léa's photo and name show and the
    word is heard; quit on Léa and start again: Léa is there at once, and no image plugin was
    loaded by the game."""
    # On a French keyboard "é" has a key of its own. On the server's default one, xdotool
    # types it by lending a key the keysym for a moment, which a program busy at that moment
    # may read after the loan has ended, as another letter or none.
    set_layout(d, ["fr"])
    try:
        own_words_added_and_drawn(s, d)
    finally:
        set_layout(d, ["us"])


def own_words_added_and_drawn(s, d):
    folder = make_folder(s.source, saved_game(exercise=3))
    photo = os.path.join(s.source, "tests", "data", "photo-lea.png")
    env = dict(d.env, VISTALOU_GRAINE_QUESTION="7")
    with open(os.path.join(d.out, "notebook.log"), "w") as log:
        proc = subprocess.Popen([s.program, "--carnet"], cwd=folder, env=env,
                                stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)
    try:
        window_of(d, "^Carnet des parents$", "the adults' question")
        adult_keys(d, "1", "2", "Return")
        notebook = window_of(d, "^Carnet des parents — ", "the notebook")
        adult_keys(d, "alt+m")
        words = window_of(d, "^Les mots à soi$", "the own words")
        add_own_word(s, d, "Léa", photo)
        window_of(d, "^Les mots à soi$", "the own words again")
        add_own_word(s, d, "papa", os.path.join(s.source, "tests", "data", "photo-lea.jpg"))
        window_of(d, "^Les mots à soi$", "the own words again")
        d.screenshot(os.path.join(d.out, "own_words.png"))
        adult_keys(d, "alt+f")
        wait_for("the own words to close", lambda: words not in x_windows(d, "^Les mots à soi$"),
                 timeout=15)
        window_of(d, "^Carnet des parents — ", "the notebook again")
        adult_keys(d, "alt+t")
        window_of(d, "^Les mots de ", "the child's words")
        adult_keys(d, "alt+u", "alt+s")
        d.screenshot(os.path.join(d.out, "list.png"))
        adult_keys(d, "alt+e")
        wait_for("the child's words to close", lambda: not x_windows(d, "^Les mots de "),
                 timeout=15)
        window_of(d, "^Carnet des parents — ", "the notebook at the end")
        adult_keys(d, "alt+f")
        proc.wait(15)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait(5)
    with contextlib.closing(sqlite3.connect(os.path.join(folder, JOURNAL))) as db:
        added = db.execute("SELECT num, mot, image FROM mots_ajoutes ORDER BY num").fetchall()
        lists = db.execute("SELECT tous, propres FROM listes").fetchall()
    # Kept as typed, with its capital; the game plays it in its small letters.
    check([(n, m) for n, m, _ in added] == [(608, "Léa"), (609, "papa")],
          "the words kept: %r" % [(n, m) for n, m, _ in added])
    check(lists == [(0, 1)], "the child's list: %r" % lists)
    lea = bmp_pixels(added[0][2])
    check(len(lea) == 64 and len(lea[0]) == 64, "Léa's picture is not 64 x 64")
    # The photo's child in a red dress, framed by the largest centred square.
    check(sum(1 for row in lea for p in row if p[0] > 150 and p[1] < 90 and p[2] < 90) > 100,
          "no red dress in Léa's picture")

    sound = Sound(d.out)
    try:
        with environment(d, sound.game_env(settings_folder())):
            g = s.start(d, folder)
            try:
                for attempt in range(2):
                    t = sound.mark("the next word")
                    g.key("Return")
                    v = g.expect("own_word_%d" % attempt, lambda v: not s.picture_at(v, CANARD)
                                 and v.pixel(166, 80) != AQUA, "Enter brought no new word")
                    if shows_picture(v, lea):
                        break
                check(shows_picture(v, lea), "Léa's photo does not show")
                delay, length = sound.heard(t, "Léa's name when her picture shows")
                g.type("léa")
                g.expect("own_word_typed", lambda v: s.name_shown(v, "léa", 1, [True] * 3)
                         is None, "léa is not shown whole once typed")
                plugins = image_plugins(g.proc.pid)
                check(not plugins, "the game loaded image plugins: %r" % plugins)
                g.click(98 + 18, 255 + 18)
                g.wait_end()
            finally:
                g.stop()
            check(read_saved(folder)[8:11] == "608", "the saved game is %r" % read_saved(folder))
            g = s.start(d, folder)
            try:
                g.expect("own_word_resumed", lambda v: shows_picture(v, lea) and s.name_shown(
                    v, "léa", 1, [True] * 3) is None, "Léa is not there again after a restart")
                plugins = image_plugins(g.proc.pid)
                check(not plugins, "the game loaded image plugins at its start: %r" % plugins)
            finally:
                g.stop()
        print("      Léa heard after %.2f s, for %.2f s" % (delay, length))
    finally:
        sound.close()

# ---------------------------------------------------------------------------------------------
# At school: the class on a real PostgreSQL server, computers with their own folders, caches
# and names.

SCHOOL_BASE = "ecole"
SCHOOL_SERVICE = "vistalou"


def install_school(s, pg):
    """The server's schema installed as the administrator installs it: the game's own
    command, with a service for the server's superuser."""
    services = pg.write_services({"admin": {
        "host": pg.socket_dir, "port": str(pg.port), "dbname": SCHOOL_BASE, "user": "vistalou"}})
    env = dict(os.environ, PGSERVICEFILE=services, QT_QPA_PLATFORM="offscreen")
    done = subprocess.run([s.program, "--ecole-installe", "--service", "admin"], env=env,
                          capture_output=True, text=True, timeout=60)
    check(done.returncode == 0, "--ecole-installe: %s%s" % (done.stdout, done.stderr))


def quoted(text):
    return "'" + text.replace("'", "''") + "'"


class School:
    """A school's server with one class of pupils, and the settings of its computers: each has
    its school file, its own cache and its name; all reach the class's role by the service
    file, its password in a password file (made up for the run)."""

    def __init__(self, s, classe, pupils):
        sys.dont_write_bytecode = True
        from serveurpg import ServeurPg, Unavailable
        try:
            self.pg = ServeurPg()
        except Unavailable as e:
            raise Skip(str(e))
        self.classe, self.frozen = classe, []
        try:
            self.pg.start()
            self.pg.create_database(SCHOOL_BASE)
            install_school(s, self.pg)
            role = "vistalou_jeux_" + classe
            password = os.urandom(12).hex()
            self.sql("CREATE ROLE %s LOGIN PASSWORD %s IN ROLE vistalou_jeux;"
                     " INSERT INTO vistalou.classes (code, nom, role_jeux) VALUES (%s, %s, %s)"
                     % (role, quoted(password), quoted(classe), quoted(classe), quoted(role)))
            self.ids = {}
            for order, (name, picture) in enumerate(pupils):
                self.ids[name] = int(self.sql(
                    "INSERT INTO vistalou.eleves (classe, prenom, image, ordre) SELECT id, %s,"
                    " %d, %d FROM vistalou.classes WHERE code = %s RETURNING id"
                    % (quoted(name), picture, order, quoted(classe))))
            self.services = self.pg.write_services({SCHOOL_SERVICE: {
                "host": self.pg.socket_dir, "port": str(self.pg.port),
                "dbname": SCHOOL_BASE, "user": role}})
            self.passfile = self.pg.write_passfile(role, password)
        except BaseException:
            self.pg.close()
            raise

    def sql(self, query):
        return self.pg.psql(query, base=SCHOOL_BASE)

    def holds(self, query, timeout=DEADLINE):
        """Whether the query comes to answer "t" in time."""
        try:
            return wait_for(query, lambda: self.sql(query) == "t", timeout=timeout)
        except Failure:
            return False

    def computer(self, name):
        """The environment of a computer of the class called name: its school file and its
        cache, in a folder of its own."""
        home = tempfile.mkdtemp(prefix="vistalou-e2e-poste-")
        FOLDERS.append(home)
        conf = os.path.join(home, "ecole.conf")
        with open(conf, "w", encoding="utf-8") as f:
            f.write("service = %s\nclasse = %s\nposte = %s\n"
                    % (SCHOOL_SERVICE, self.classe, name))
        return {"VISTALOU_ECOLE_CONF": conf, "XDG_CACHE_HOME": os.path.join(home, "cache"),
                "PGSERVICEFILE": self.services, "PGPASSFILE": self.passfile}

    def cache(self, env):
        return os.path.join(env["XDG_CACHE_HOME"], "vistalou", "ecole",
                            "%s-%s" % (SCHOOL_SERVICE, self.classe), JOURNAL)

    def words(self):
        """The server's words of each pupil: {first name: rows}."""
        rows = self.sql("SELECT e.prenom, count(m.id) FROM vistalou.eleves e LEFT JOIN"
                        " vistalou.mots m ON m.eleve = e.id GROUP BY e.prenom")
        return {r.split("|")[0]: int(r.split("|")[1]) for r in rows.splitlines() if r}

    def duplicates(self):
        """Words the server holds twice under two ids: the same pupil, start and word."""
        return self.sql("SELECT count(*) FROM (SELECT eleve, debut, num_mot FROM vistalou.mots"
                        " GROUP BY 1, 2, 3 HAVING count(*) > 1) d")

    def restart(self):
        """The server started again; the service file follows it if it took another port."""
        port = self.pg.port
        self.pg.start()
        if self.pg.port != port:
            self.services = self.pg.write_services({SCHOOL_SERVICE: dict(
                host=self.pg.socket_dir, port=str(self.pg.port), dbname=SCHOOL_BASE,
                user="vistalou_jeux_" + self.classe)})

    def server_processes(self):
        """The server's postmaster and every process it started."""
        with open(os.path.join(self.pg.data, "postmaster.pid")) as f:
            found = [int(f.readline())]
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open("/proc/%s/stat" % pid) as f:
                    # The parent's pid is the second field after the command's name.
                    if int(f.read().rsplit(")", 1)[1].split()[1]) == found[0]:
                        found.append(int(pid))
            except (OSError, ValueError, IndexError):
                continue
        return found

    def freeze(self):
        """The server stops answering, as a server whose machine hangs: its processes are
        stopped, its sockets stay open."""
        self.frozen = self.server_processes()
        for pid in self.frozen:
            os.kill(pid, signal.SIGSTOP)

    def thaw(self):
        for pid in self.frozen:
            with contextlib.suppress(ProcessLookupError):
                os.kill(pid, signal.SIGCONT)
        self.frozen = []

    def close(self):
        self.thaw()
        self.pg.close()


def chooser_layout(n, page=0):
    """The tiles of a page of "Qui joue ?" for n children, their pictures' places and the
    pictures' size, in the game's coordinates, as the chooser lays them out: a page holds 12
    tiles, every page has the first page's rows, and a last row not full stands in the middle;
    the smallest tiles hold their picture higher, for the whole first name under it."""
    if n <= 2:
        cols, rows, (w, h) = max(n, 1), 1, (148, 166)
    elif n <= 6:
        cols, rows, (w, h) = (2 if n <= 4 else 3), 2, (100, 108)
    else:
        cols, rows, (w, h) = 4, 3, (78, 84)
    first = min(n, 12)
    on_page = max(0, min(12, n - 12 * page))
    rows = min(rows, (first + cols - 1) // cols)
    gap_x = (331 - cols * w) // (cols + 1)
    gap_y = (291 - 30 - rows * h) // (rows + 1)
    tiles = []
    for i in range(on_page):
        row = i // cols
        in_row = min(cols, on_page - row * cols)
        margin = (331 - in_row * w - (in_row - 1) * gap_x) // 2
        tiles.append((margin + (i % cols) * (w + gap_x), 30 + gap_y + row * (h + gap_y), w, h))
    size = 128 if n <= 2 else 64
    top = 3 if h < 100 else 6
    return tiles, [(x + (w - 1) // 2 - size // 2 + 1, y + top) for x, y, w, h in tiles], size


def chooser_page(v, n, pictures, page=0):
    """Whether the chooser for n children shows these pictures on a page's tiles, in order."""
    _, places, size = chooser_layout(n, page)
    for (x, y), index in zip(places, pictures):
        colour = picture_color(index)
        if not all(v.pixel(x + dx, y + dy) == colour for dx, dy in
                   ((0, 0), (size - 1, 0), (0, size - 1), (size - 1, size - 1),
                    (size // 2, size // 2))):
            return False
    return v.pixel(2, 2) == (0, 0, 255)


def school_game(s, d, env, folder=None):
    """The game started on a school computer, in a game folder of its own unless given."""
    with environment(d, env):
        return Game(d, s.program, folder or make_folder(s.source))


def choose_tile(g, n, tile):
    """A click on a tile's picture, as a child chooses."""
    _, places, size = chooser_layout(n, tile // 12)
    x, y = places[tile % 12]
    g.click(x + size // 2, y + size // 2)


def message_box(g):
    return wait_for("the message box", g.error_box)


def close_box(g, box):
    g.activate(box)
    g.key("Return")
    wait_for("the message box to close", lambda: not g.error_box())
    g.activate()


QUIT = (98 + 18, 255 + 18)
SCHOOL_CLASS = (("Léa", 12), ("Tom", 40), ("Zoé", 70), ("Noé", 90), ("Inès", 130),
                ("Jules", 160))


def case_school_two_computers(s, d):
    """Two computers of a class, each on its own screen: Léa's game, begun on the first, is
    taken up on the second; while she plays there, the first says where and keeps its
    chooser; the second killed, she plays on the first at once. Every word she played is on
    the server once, and the killed computer, started again, sends nothing twice."""
    school = School(s, "cp_a", SCHOOL_CLASS)
    room = None
    try:
        logs = os.path.join(s.out, "salle-2")
        os.makedirs(logs, exist_ok=True)
        room = Classroom(s, school, d, Display(s.out, logs=logs))
        room.begin_on_first()
        g2 = room.take_up_on_second()
        room.refused_then_freed(g2)
        room.outbox_after_kill()
    finally:
        if room is not None:
            room.close()
        school.close()


class Classroom:
    """Two computers of the class, salle-1 on the suite's screen and salle-2 on its own."""

    def __init__(self, s, school, d1, d2):
        self.s, self.school, self.d1, self.d2 = s, school, d1, d2
        self.one, self.two = school.computer("salle-1"), school.computer("salle-2")
        self.games = []
        self.n = len(SCHOOL_CLASS)
        self.lea = school.ids["Léa"]
        # Léa played before, at another computer: her word is canard, all of it still hidden.
        school.sql("UPDATE vistalou.eleves SET partie = convert_to(%s, 'SQL_ASCII'),"
                   " partie_quand = 1, partie_poste = 'bibliotheque' WHERE id = %d"
                   % (quoted(saved_game(exercise=4)), self.lea))

    def in_chooser(self, v):
        return chooser_page(v, self.n, [p for _, p in SCHOOL_CLASS])

    def start(self, d, env, label):
        g = school_game(self.s, d, env)
        self.games.append(g)
        g.expect(label, self.in_chooser, "%s: the class's chooser is not shown" % label)
        return g

    def begin_on_first(self):
        s, school = self.s, self.school
        g1 = self.start(self.d1, self.one, "salle1_chooser")
        choose_tile(g1, self.n, 0)
        g1.expect("salle1_lea", lambda v: s.picture_at(v, CANARD) and s.name_shown(
            v, "canard", 1, [False] * 6) is None, "salle-1: Léa's word is not her saved one")
        g1.type("ca")
        g1.expect("salle1_lea_ca", lambda v: s.name_shown(
            v, "canard", 1, [True] * 2 + [False] * 4) is None, "salle-1: Léa's letters")
        g1.click(*QUIT)
        g1.wait_end()
        query = ("SELECT encode(partie, 'escape') || '|' || partie_poste FROM vistalou.eleves"
                 " WHERE id = %d" % self.lea)
        want = saved_game(exercise=4, shown=[True] * 2) + "|salle-1"
        check(school.holds("SELECT (%s) = %s" % (query, quoted(want))),
              "after Quit on salle-1 the server has Léa's game %r" % school.sql(query))

    def take_up_on_second(self):
        """Léa takes up her own game on salle-2, canard with c and a found, ends it and
        begins the next word; salle-2 is left running."""
        s = self.s
        g2 = self.start(self.d2, self.two, "salle2_chooser")
        choose_tile(g2, self.n, 0)
        g2.expect("salle2_lea_resumed", lambda v: s.picture_at(v, CANARD) and s.name_shown(
            v, "canard", 1, [True] * 2 + [False] * 4) is None,
            "salle-2: Léa does not find her word with c and a found")
        g2.type("nard")
        g2.expect("salle2_lea_canard", lambda v: s.name_shown(
            v, "canard", 1, [True] * 6) is None, "salle-2: canard is not whole")
        g2.key("Return")
        v = g2.expect("salle2_lea_next", lambda v: word_on_screen(s, v) not in (None, CANARD),
                      "salle-2: no next word")
        name = name_of(s, word_on_screen(s, v))
        g2.type(name[0])
        g2.expect("salle2_lea_next_letter", lambda v: s.name_shown(
            v, name, 1, [True] + [False] * (len(name) - 1)) is None,
            "salle-2: the first letter of %s is not shown" % name)
        return g2

    def refused_then_freed(self, g2):
        """On salle-1 Léa's tile says where she plays and the chooser stays; salle-2 killed,
        she plays on salle-1."""
        g1 = self.start(self.d1, self.one, "salle1_chooser_again")
        choose_tile(g1, self.n, 0)
        box = message_box(g1)
        g1.shot("salle1_lea_plays_on_salle2")
        check(g1.geometry(box)[2] > 200, "the message box is too small to say anything")
        close_box(g1, box)
        g1.expect("salle1_chooser_stays", self.in_chooser, "salle-1: the chooser went away")
        # Killed well after her last letter, so that it is written.
        time.sleep(1.5)
        g2.proc.send_signal(signal.SIGKILL)
        g2.proc.wait(5)
        killed = time.monotonic()
        print("      Léa's words on the server at the kill: %d" % self.school.words()["Léa"])
        plays = lambda v: word_on_screen(self.s, v) is not None and not self.in_chooser(v)
        while True:
            choose_tile(g1, self.n, 0)
            found = wait_for("Léa's word or a message", lambda: g1.error_box() or (
                plays(g1.shot("salle1_after_kill")) and "game"))
            if found == "game":
                break
            check(time.monotonic() - killed < 60, "Léa is still taken a minute after the kill")
            close_box(g1, found)
            time.sleep(1)
        print("      Léa plays on salle-1 %.1f s after salle-2 was killed"
              % (time.monotonic() - killed))
        g1.click(*QUIT)
        g1.wait_end()

    def outbox_after_kill(self):
        """salle-2 started again sends what its outbox kept, and nothing twice."""
        school = self.school
        g2 = self.start(self.d2, self.two, "salle2_restart")
        wait_for("salle-2's outbox", lambda: school.words().get("Léa") == 4)
        g2.key("alt+F4")
        g2.wait_end()
        check_server_words(school, self.lea, {"Léa": 4}, {"salle-1": 2, "salle-2": 2},
                           2 + 4 + 1)
        # Cut by Quit, complete, left unended by the kill, cut by Quit.
        issues = school.sql("SELECT " + ISSUES)
        check(issues == "6,1,-,6", "how Léa's words ended: %s" % issues)
        # A game is saved when it is left: the killed computer saved none, salle-1's stays.
        where = school.sql("SELECT partie_poste FROM vistalou.eleves WHERE id = %d" % self.lea)
        check(where == "salle-1", "Léa's saved game is the one of %r" % where)
        check(school.sql("SELECT count(*) FROM vistalou.parties_ecartees") == "0",
              "a saved game was set aside")

    def close(self):
        for g in self.games:
            g.stop()
        self.d2.close()


THIRTY = ("Léa", "Zoé", "Chloé", "Inès", "Noé", "Maëlle", "Anaïs", "Jérôme", "Tom", "Hélène",
          "Raphaël", "Gaëlle", "Loïc", "Joël", "Océane", "Timothée", "Bérénice", "Aïcha",
          "Jean-Noël", "Théo", "Adèle", "Clément", "Lénaïg", "Ève", "Côme", "Ilyès", "Maëlys",
          "Lou", "François", "Marie-Charlotte")


def names_under(shot, origin, zoom, tiles, size):
    """The blue pixels of the first name under each tile's picture, counted on the screen."""
    counts = []
    for x, y, w, h in tiles:
        top = y + (3 if h < 100 else 6) + size + 1
        counts.append(sum(shot.pixel(origin[0] + i, origin[1] + j) == (0, 0, 255)
                          for i in range((x + 2) * zoom, (x + w - 2) * zoom)
                          for j in range(top * zoom, (y + h - 2) * zoom)))
    return counts


def case_school_chooser_thirty(s, d):
    """A class of thirty at the zoom the game opens with on a small and a large screen: three
    pages of twelve big pictures, each with its first name under it, reached with the arrows;
    the last pupil of the last page chosen with the mouse plays. The chooser's screenshots are
    kept in the suite's output folder, school_chooser_thirty.shots."""
    pictures = [10 + 17 * i for i in range(len(THIRTY))]
    school = School(s, "cp_a", list(zip(THIRTY, pictures)))
    kept = os.path.join(os.path.dirname(s.out), "school_chooser_thirty.shots")
    os.makedirs(kept, exist_ok=True)
    try:
        for disp, zoom in ((d, 2), (big_display(s), 3)):
            env = school.computer("salle-%dx%d" % disp.size)
            with environment(disp, env):
                g = Game(disp, s.program, make_folder(s.source), options=["--zoom", "auto"],
                         zoom=zoom)
            try:
                thirty_pages(s, g, pictures, kept)
            finally:
                g.stop()
    finally:
        school.close()


def thirty_pages(s, g, pictures, kept):
    n = len(pictures)
    tag = "%dx%d" % g.d.size
    for page in range(3):
        tiles, _, size = chooser_layout(n, page)
        on_page = pictures[12 * page:12 * page + 12]
        if page == 1:
            g.key(*["Right"] * 12)
        elif page == 2:
            # The band's arrow, as a child with a mouse goes on.
            g.click(331 - 17, 15)
        v = g.expect("%s_page%d" % (tag, page + 1),
                     lambda v: chooser_page(v, n, on_page, page),
                     "%s: page %d does not show its pupils' pictures" % (tag, page + 1))
        shutil.copy(client_shot(g, "%s_page%d_client" % (tag, page + 1)), kept)
        names = names_under(v.shot, v.origin, g.zoom, tiles[:len(on_page)], size)
        check(min(names) > 20 * g.zoom, "%s, page %d: a tile without a first name (%r)"
              % (tag, page + 1, names))
        print("      %s, page %d: %d pictures of %d x %d pixels on the screen"
              % (tag, page + 1, len(on_page), size * g.zoom, size * g.zoom))
    # The last of the class, at the bottom of the last page, chosen with the mouse.
    choose_tile(g, n, n - 1)
    g.expect("%s_last_plays" % tag, lambda v: word_on_screen(s, v) is not None,
             "%s: %s does not play" % (tag, THIRTY[-1]))
    # The small picture brings the chooser back on the page of who plays.
    g.click(20, 20)
    g.expect("%s_back" % tag, lambda v: chooser_page(v, n, pictures[24:], 2),
             "%s: the chooser comes back on another page" % tag)


def case_school_server_away(s, d):
    """The school's server stopped at once while Léa plays: no message for her, the game
    goes on, word after word; the server back, every word she played arrives on it once,
    and again once after she quits."""
    school = School(s, "cp_a", SCHOOL_CLASS[:2])
    lea = school.ids["Léa"]
    saved = saved_game(exercise=4, maxi=6, accents=False)
    school.sql("UPDATE vistalou.eleves SET partie = convert_to(%s, 'SQL_ASCII'), partie_quand"
               " = 1, partie_poste = 'bibliotheque' WHERE id = %d" % (quoted(saved), lea))
    env = school.computer("salle-1")
    g = None
    try:
        g = school_game(s, d, env)
        n = len(SCHOOL_CLASS[:2])
        g.expect("chooser", lambda v: chooser_page(v, n, (12, 40)), "no chooser")
        choose_tile(g, n, 0)
        keys = finish_word(s, g, "before")
        check(school.holds("SELECT count(*) = 2 FROM vistalou.mots"),
              "the first words are not on the server")
        school.pg.stop(immediate=True)
        for turn in range(2):
            keys += finish_word(s, g, "away%d" % turn)
            g.settle()
            check(g.error_box() is None, "a message box came while the server is away")
        v = g.shot("away_playing", until=lambda v: word_on_screen(s, v) is not None)
        name = name_of(s, word_on_screen(s, v))
        g.type(name[0])
        keys += 1
        g.expect("away_letter", lambda v: s.name_shown(
            v, name, 1, [True] + [False] * (len(name) - 1)) is None, "the letter typed away")
        check(g.error_box() is None and g.running(), "the game stopped for the server")
        school.restart()
        check(school.holds("SELECT count(*) = %d FROM vistalou.touches" % keys),
              "the keys played away did not all come to the server")
        check_server_words(school, lea, {"Léa": 4}, {"salle-1": 4}, keys)
        g.click(*QUIT)
        g.wait_end()
        # What the exit sends comes once more: the last word cut, the saved game.
        check(school.holds("SELECT %s = '1,1,1,6'" % ISSUES), "how Léa's words ended: %s"
              % school.sql("SELECT " + ISSUES))
        check_server_words(school, lea, {"Léa": 4}, {"salle-1": 4}, keys)
        with contextlib.closing(sqlite3.connect(school.cache(env))) as db:
            cached = db.execute("SELECT partie FROM enfants WHERE id = ?", (lea,)).fetchone()[0]
        on_server = school.sql("SELECT encode(partie, 'escape') || '|' || partie_poste FROM"
                               " vistalou.eleves WHERE id = %d" % lea)
        check(on_server == bytes(cached).decode("ascii") + "|salle-1",
              "Léa's saved game: %r on the server, %r in the cache" % (on_server, cached))
    finally:
        if g is not None:
            g.stop()
        school.close()


def finish_word(s, g, label):
    """The word on the screen typed whole and Enter: the next word shows. Its keys' count."""
    v = g.shot(label, until=lambda v: word_on_screen(s, v) is not None)
    word = word_on_screen(s, v)
    check(word is not None, "%s: no word on the screen" % label)
    name = name_of(s, word)
    before = v.pixel(166, 80)
    letters = [c for c in name if c not in " '-"]
    g.d.x("xdotool", "type", "--delay", "40", "".join(letters))
    g.expect(label + "_typed", lambda v: s.name_shown(v, name, 1, [True] * len(name)) is None,
             "%s: the word %s did not fill" % (label, name))
    g.key("Return")
    g.expect(label + "_next", lambda v: word_on_screen(s, v) is not None
             and v.pixel(166, 80) != before, "%s: no new word after %s" % (label, name))
    return len(letters)


def case_school_server_frozen(s, d):
    """The school's server stops answering while Léa plays (its processes stopped, its
    sockets open): her words go on, another pupil is chosen after a moment, Quit ends the game
    within seconds and the next start in the same folder plays; the server back, every word
    arrives on it once."""
    school = School(s, "cp_a", SCHOOL_CLASS[:2])
    lea = school.ids["Léa"]
    school.sql("UPDATE vistalou.eleves SET partie = convert_to(%s, 'SQL_ASCII') WHERE id = %d"
               % (quoted(saved_game(exercise=4, maxi=6, accents=False)), lea))
    env, folder = school.computer("salle-1"), make_folder(s.source)
    in_chooser = lambda v: chooser_page(v, 2, (12, 40))
    g = None
    try:
        g = school_game(s, d, env, folder)
        g.expect("chooser", in_chooser, "no chooser")
        choose_tile(g, 2, 0)
        keys = finish_word(s, g, "before")
        check(school.holds("SELECT count(*) = 2 FROM vistalou.mots"), "the first words")
        school.freeze()
        keys += finish_word(s, g, "frozen0") + finish_word(s, g, "frozen1")
        g.click(20, 20)
        g.expect("frozen_chooser", in_chooser, "the small picture brings no chooser")
        choose_tile(g, 2, 1)
        g.expect("frozen_tom", lambda v: s.picture_at(v, CANARD) and not in_chooser(v),
                 "Tom does not play while the server does not answer")
        check(g.error_box() is None, "a message box came while the server does not answer")
        g.click(*QUIT)
        try:
            g.wait_end(15)
        except Failure:
            raise Failure("the game is still running 15 s after Quit, the server not answering")
        school.thaw()
        g = school_game(s, d, env, folder)
        g.expect("after_thaw", in_chooser, "the next start in the same folder does not play")
        check(school.holds("SELECT %s = '1,1,1,6,6'" % ISSUES), "how the words ended: %s"
              % school.sql("SELECT " + ISSUES))
        check_server_words(school, lea, {"Léa": 4, "Tom": 1}, {"salle-1": 5}, keys)
        g.key("alt+F4")
        g.wait_end()
    finally:
        if g is not None:
            g.stop()
        school.close()


# How each word on the server ended, in the order they were laid out ("-": never ended).
ISSUES = ("(SELECT string_agg(coalesce(issue::text, '-'), ',' ORDER BY debut)"
          " FROM vistalou.mots)")


def check_server_words(school, pupil, per_pupil, per_computer, keys):
    """Each word on the server once: by pupil, by computer, no word twice, every key once."""
    words = {k: v for k, v in school.words().items() if v}
    check(words == per_pupil, "words on the server by pupil: %r" % words)
    computers = dict(r.split("|") for r in school.sql(
        "SELECT poste, count(*) FROM vistalou.mots GROUP BY poste").splitlines())
    check({k: int(v) for k, v in computers.items()} == per_computer,
          "words on the server by computer: %r" % computers)
    check(school.duplicates() == "0", "a word is twice on the server")
    typed = school.sql("SELECT count(*) FROM vistalou.touches t JOIN vistalou.mots m ON"
                       " m.id = t.mot WHERE m.eleve = %d" % pupil)
    check(typed == str(keys), "%s keys on the server, %d typed" % (typed, keys))


# ---------------------------------------------------------------------------------------------
# The class's notebook, behind the teacher's login.

TEACHER = "maitre_cp_a"
CLASS_PAGE = "^Carnet de la classe — "


def theme_words(source, code):
    """The catalogue indices of a theme's words, from the bundled themes."""
    found = set()
    with open(os.path.join(source, "assets", "themes.tsv"), encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if len(fields) == 3 and fields[0].isdigit() and code in fields[2].split(","):
                found.add(int(fields[0]))
    return found


def shows_colour(shot, box, colour, size=8):
    """Whether the colour fills the top and bottom rows of a size-wide square inside the box
    (a pupil's picture in the table)."""
    x0, y0, w, h = box
    for j in range(y0, y0 + h - size, size // 2):
        for i in range(x0, x0 + w - size, size // 2):
            if shot.pixel(i, j) == colour and all(
                    shot.pixel(i + a, j + b) == colour for a in range(size) for b in (0, size - 1)):
                return True
    return False


def class_page(s, d, env, folder, password, name, pictures):
    """vistalou --carnet on a school computer: the teacher's name and password typed in the
    login dialog (the password through xdotool's input, on no command line), then the class
    page once its table shows the pupils' pictures and nothing moves on it any more. Gives
    the process, the page's window and its screenshot."""
    proc = subprocess.Popen([s.program, "--carnet"], cwd=folder, env=dict(d.env, **env),
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    try:
        window_of(d, "^Carnet de la classe$", "the teacher's login")
        adult_types(d, TEACHER)
        adult_keys(d, "Tab")
        subprocess.run(["xdotool", "type", "--delay", "80", "--file", "-"], input=password,
                       env=d.env, text=True, check=True, stdout=subprocess.DEVNULL)
        adult_keys(d, "Return")
        wid = window_of(d, CLASS_PAGE, "the class page")
        path = os.path.join(d.out, name + ".png")
        last = [None]

        def settled():
            shot, box = d.screenshot(path), window_box(d, wid)
            still = last[0] == shot.raw
            last[0] = shot.raw
            return still and all(shows_colour(shot, box, picture_color(p)) for p in pictures) \
                and (shot, box)
        shot, box = wait_for("%s: the pupils' pictures in the table" % name, settled, step=0.5)
        return proc, wid, shot, box
    except BaseException:
        proc.kill()
        proc.wait(5)
        raise


def close_class_page(d, proc, wid):
    window_of(d, CLASS_PAGE, "the class page")
    adult_keys(d, "alt+f")
    try:
        proc.wait(15)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait(5)
        raise Failure("the class page did not close with Fermer")


def give_theme(d):
    """"Les mots de la classe…": a selection, the first theme (the animals) ticked, saved."""
    adult_keys(d, "alt+l")
    dialog = window_of(d, "^Les mots de la classe$", "the class's list")
    adult_keys(d, "alt+u", "alt+h", "Home", "space")
    d.screenshot(os.path.join(d.out, "class_list_animals.png"))
    adult_keys(d, "alt+e")
    wait_for("the class's list to close",
             lambda: dialog not in x_windows(d, "^Les mots de la classe$"), timeout=15)


def play_until_listed(s, g, school, env, animals):
    """The game copies the class's list into its cache; the word on the screen finished,
    the next ones are the theme's."""
    cache = school.cache(env)

    def copied():
        # The game writes its cache meanwhile: a busy file is read again.
        try:
            with contextlib.closing(sqlite3.connect("file:%s?mode=ro" % cache, uri=True)) as db:
                return db.execute("SELECT count(*) FROM listes WHERE themes LIKE '%animaux%'"
                                  " AND NOT tous").fetchone()[0] == 2
        except sqlite3.OperationalError:
            return False
    wait_for("the class's list in the game's cache", copied, timeout=45, step=0.5)
    g.activate()
    finish_word(s, g, "tom_before_list")
    for i in range(3):
        v = g.shot("tom_listed%d" % i, until=lambda v: word_on_screen(s, v) is not None)
        word = word_on_screen(s, v)
        check(word in animals, "after the class's list, Tom's word %d is %s, not an animal"
              % (i, word if word is None else name_of(s, word)))
        finish_word(s, g, "tom_listed%d" % i)


def case_school_teacher_notebook(s, d):
    """Léa and Tom play on a computer of the class; the teacher logs in on another and sees
    both in the class page, on 1024 x 768 and on 1920 x 1080, and gives the class the
    animals: the game, still running, draws Tom's next words among them."""
    school = School(s, "cp_a", SCHOOL_CLASS[:2])
    for name in ("Léa", "Tom"):
        school.sql("UPDATE vistalou.eleves SET partie = convert_to(%s, 'SQL_ASCII') WHERE id = %d"
                   % (quoted(saved_game(exercise=4, maxi=6, accents=False)), school.ids[name]))
    password = os.urandom(12).hex()
    school.sql("CREATE ROLE %s LOGIN PASSWORD %s IN ROLE vistalou_maitres;"
               " INSERT INTO vistalou.maitres (role, classe) SELECT %s, id FROM vistalou.classes"
               " WHERE code = 'cp_a'" % (TEACHER, quoted(password), quoted(TEACHER)))
    env, teacher = school.computer("salle-1"), school.computer("bureau")
    in_chooser = lambda v: chooser_page(v, 2, (12, 40))
    g = proc = None
    try:
        g = school_game(s, d, env)
        g.expect("chooser", in_chooser, "no chooser")
        choose_tile(g, 2, 0)
        finish_word(s, g, "lea0")
        finish_word(s, g, "lea1")
        g.click(20, 20)
        g.expect("chooser_again", in_chooser, "the small picture brings no chooser")
        choose_tile(g, 2, 1)
        finish_word(s, g, "tom0")
        # Found whole (1); a word left for the chooser ends otherwise.
        finished = ("SELECT string_agg(e.prenom || ':' || (SELECT count(*) FROM vistalou.mots m"
                    " WHERE m.eleve = e.id AND m.issue = 1), ',' ORDER BY e.prenom)"
                    " FROM vistalou.eleves e")
        check(school.holds("SELECT (%s) = 'Léa:2,Tom:1'" % finished),
              "words finished on the server: %s" % school.sql(finished))
        folder = make_folder(s.source)
        for display, name in ((big_display(s), "class_page_1920x1080"),
                              (d, "class_page_1024x768")):
            proc, wid, shot, (x, y, w, h) = class_page(s, display, teacher, folder, password,
                                                      name, (12, 40))
            sw, sh = display.size
            check(x >= 0 and y >= 0 and x + w <= sw and y + h <= sh,
                  "%s: the class page (%d,%d %dx%d) is not all on the screen" % (name, x, y, w, h))
            if display is d:
                give_theme(d)
                check(school.holds("SELECT count(*) = 2 FROM vistalou.listes WHERE NOT tous"
                                   " AND themes::jsonb = '[\"animaux\"]' AND mots::jsonb = '[]'"),
                      "the class's list on the server: %s" % school.sql(
                          "SELECT eleve, tous, themes, propres, mots FROM vistalou.listes"))
            close_class_page(display, proc, wid)
            proc = None
        play_until_listed(s, g, school, env, theme_words(s.source, "animaux"))
        g.click(*QUIT)
        g.wait_end()
    finally:
        if proc is not None:
            proc.kill()
            proc.wait(5)
        if g is not None:
            g.stop()
        school.close()


CASES = [
    case_first_start,
    case_no_library_taken_from_the_folder,
    case_exercises_one_to_four,
    case_exercise_five,
    case_challenge_trophy,
    case_answer_button_and_escape,
    case_quit_and_resume,
    case_close_box_saves_nothing,
    case_dialogs,
    case_escape_closes_the_dialogs,
    case_missing_picture,
    case_read_only_folder,
    case_dead_keys_and_compose,
    case_caps_lock_and_delete,
    case_broken_picture_gives_no_free_word,
    case_length_field_from_the_keyboard,
    case_read_only_folder_writable_file,
    case_menu_launcher_read_only,
    case_publisher_program,
    case_zoom_two_is_the_small_window_doubled,
    case_zoom_auto,
    case_zoom_that_does_not_fit,
    case_help_at_zoom_four,
    case_full_screen_without_window_manager,
    case_full_screen,
    case_zoomed_dialogs,
    case_words_are_heard,
    case_words_unsaid_when_switched_off,
    case_praise_is_heard,
    case_praise_unsaid_when_switched_off,
    case_welcome_from_the_menu_launcher,
    case_no_sound_is_said,
    case_two_children_choose_and_resume,
    case_family_week,
    case_one_child_starts_as_before,
    case_second_start_brings_the_first_forward,
    case_killed_at_random,
    case_parents_notebook,
    case_letters_on_screen,
    case_letters_chosen_in_parameters,
    case_own_words,
    case_school_two_computers,
    case_school_chooser_thirty,
    case_school_server_away,
    case_school_server_frozen,
    case_school_teacher_notebook,
]


def stop_on_signal(number, frame):
    # CTest's timeout and an interrupted run end the suite through its finally clauses.
    raise SystemExit(128 + number)


def main():
    program, source, out = (os.path.abspath(a) for a in sys.argv[1:4])
    wanted = sys.argv[4:]
    unknown = set(wanted) - {c.__name__[len("case_"):] for c in CASES}
    if unknown:
        print("no such case: " + ", ".join(sorted(unknown)))
        return 2
    # CTest runs each case alone, beside others: its servers' logs go with its screenshots,
    # so that no two runs write one file.
    if len(wanted) == 1:
        out = os.path.join(out, wanted[0])
    os.makedirs(out, exist_ok=True)
    os.environ[RUN_MARK] = "%d-%s" % (os.getpid(), os.urandom(6).hex())
    atexit.register(stop_helpers)
    for number in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, stop_on_signal)
    suite = Suite(program, source, out)
    failed, skipped = [], []
    display = None
    try:
        try:
            display = Display(out)
        except Skip as e:
            print("SKIP: %s" % e)
            return 77
        except Failure as e:
            print("FAIL  the 1024 x 768 screen: %s (logs in %s)" % (e, out))
            return 1
        for case in CASES:
            name = case.__name__[len("case_"):]
            if wanted and name not in wanted:
                continue
            case_out = out if len(wanted) == 1 else os.path.join(out, name)
            os.makedirs(case_out, exist_ok=True)
            suite.out = display.out = case_out
            start = time.monotonic()
            try:
                case(suite, display)
                if not os.environ.get("E2E_KEEP"):
                    shutil.rmtree(case_out, ignore_errors=True)
                print("PASS  %s (%.1fs)" % (name, time.monotonic() - start))
            except Skip as e:
                skipped.append(name)
                print("SKIP  %s: %s" % (name, e))
            except Exception as e:
                failed.append(name)
                print("FAIL  %s: %s" % (name, e))
                if not isinstance(e, Failure):
                    traceback.print_exc()
                print("      screenshots kept in %s" % case_out)
            sys.stdout.flush()
    finally:
        if display is not None:
            display.close()
        if "d" in BIG:
            BIG.pop("d").close()
        for key in ("huge", "kiosk"):
            if key in BIG:
                BIG.pop(key).close()
        stop_helpers()
        for folder in FOLDERS:
            with contextlib.suppress(OSError):
                os.chmod(folder, 0o755)
            shutil.rmtree(folder, ignore_errors=True)
        # Nothing the suite started may outlive it: servers, window managers, games.
        try:
            wait_for("the suite's processes to end", lambda: not leftovers())
        except Failure:
            left = leftovers()
            failed.append("leftovers")
            print("FAIL  processes left running: " + "; ".join(left))
            for pid in (int(p.rsplit("(", 1)[1].rstrip(")")) for p in left):
                with contextlib.suppress(ProcessLookupError):
                    os.kill(pid, signal.SIGKILL)
    print("%d cases, %d failed, %d skipped" % (len(wanted or CASES), len(failed), len(skipped)))
    if failed:
        return 1
    return 77 if len(skipped) == len(wanted or CASES) else 0


if __name__ == "__main__":
    sys.exit(main())
