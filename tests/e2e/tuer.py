#!/usr/bin/env python3
"""The real program killed with SIGKILL at random instants, on a journal whose -wal holds many
pages to checkpoint: while a child plays (a real window on a private X server, Enter sent
with xdotool), while a child is removed (--enfant-retire) and while a list is imported
(--importe-liste). After each kill: PRAGMA integrity_check is "ok", no journal was set aside,
every word that was there is still there and every word ended long enough before the kill
is there too, every child is there (the one being removed entirely or not at all), and
"vslecrit.dat" is as it was.

usage: tuer.py PROGRAM SOURCE_DIR OUTPUT_DIR [--duree SECONDES | --morts NOMBRE]
Kills for about a minute by default; --morts runs that many (by hand: at least 200). The seed
is printed; TUER_GRAINE sets it. Exit 0 when every kill left the folder whole, 1 when not, 77
when no X server can be started.
"""

import contextlib
import os
import random
import shutil
import signal
import sqlite3
import struct
import subprocess
import sys
import time
import zlib

sys.dont_write_bytecode = True  # no cache left in the source folder
from e2e import (Display, Failure, Game, Skip, check, make_folder, read_saved,  # noqa: E402
                 saved_game, stop_helpers)

JOURNAL = "vistalou.sqlite"
# A word ended this long before the kill has had the time to be written.
MARGE = 1.5
# The -wal is filled again below this many bytes: the next start has pages to checkpoint.
WAL_MIN = 4 * 1024 * 1024


def png(color):
    """A 64 x 64 picture of one colour, for the list's own words."""
    row = b"\0" + bytes(color) * 64
    raw = zlib.compress(row * 64)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 64, 64, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", raw) + chunk(b"IEND", b""))


def list_file(folder):
    import base64
    import json
    words = [{"nom": name, "image": base64.b64encode(png(color)).decode(), "prononciation": "",
              "coche": True} for name, color in (("mamie", (200, 40, 40)),
                                                 ("tonton", (40, 200, 40)),
                                                 ("minou", (40, 40, 200)))]
    path = os.path.join(folder, "classe.vistalou-liste")
    with open(path, "w", encoding="utf-8") as f:
        json.dump({"format": "vistalou-liste", "version": 1, "tous": False, "propres": True,
                   "themes": ["animaux"], "mots": [{"index": 100, "nom": "canard"}],
                   "motsPropres": words}, f)
    return path


def fill_wal(path, children, rows=25000):
    """Words written by a game killed before its checkpoint: they stay in the -wal. A child
    process of its own that ends without closing the connection, as a kill does."""
    code = r"""
import os, sqlite3, sys
db = sqlite3.connect(sys.argv[1], isolation_level=None)
db.execute("PRAGMA wal_autocheckpoint = 0")
db.execute("BEGIN")
start = db.execute("SELECT coalesce(max(debut), 0) + 1 FROM mots"
                   " WHERE debut < 1000000000000").fetchone()[0]
children = [int(c) for c in sys.argv[3].split(",")]
db.executemany("INSERT INTO mots (enfant, debut, jour, dernier, num_mot, exercice, lettrage,"
               " taille_mini, taille_maxi, accents, traits, issue) VALUES"
               " (?, ?, 20260504, ?, ?, 1, 1, 1, 21, 1, 1, 1)",
               ((children[i % len(children)], start + i, start + i + 500, i % 600)
                for i in range(int(sys.argv[2]))))
db.execute("COMMIT")
os._exit(0)
"""
    subprocess.run([sys.executable, "-c", code, path, str(rows),
                    ",".join(str(c) for c in children)], check=True, timeout=120)


class Folder:
    """The family's folder, and what its journal held before a run."""

    def __init__(self, program, source):
        self.program = program
        self.saved = saved_game(exercise=1, maxi=8)
        self.path = make_folder(source, self.saved)
        self.journal = os.path.join(self.path, JOURNAL)
        self.list = list_file(self.path)
        self.command("--enfant-ajoute", "Léa,12", "--enfant-ajoute", "Tom,40")

    def command(self, *args, timeout=120):
        r = subprocess.run([self.program] + list(args), cwd=self.path, stdin=subprocess.DEVNULL,
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                           env=dict(os.environ, QT_QPA_PLATFORM="offscreen"), timeout=timeout)
        check(r.returncode == 0, "%s failed: %s" % (" ".join(args), r.stdout))

    def read(self):
        """The children, and for each the words older than the run: their count and a sum of
        their ids and times, which any lost or changed word would change."""
        with contextlib.closing(sqlite3.connect("file:%s?mode=ro" % self.journal, uri=True)) as db:
            integrity = db.execute("PRAGMA integrity_check").fetchone()[0]
            children = dict(db.execute("SELECT id, prenom FROM enfants"))
            words = {c: db.execute("SELECT count(*), coalesce(sum(id * 7 + debut), 0) FROM mots"
                                   " WHERE enfant = ? AND issue IS NOT NULL", (c,)).fetchone()
                     for c in children}
            ended = dict(db.execute("SELECT enfant, count(*) FROM mots WHERE issue IN (1, 5)"
                                    " GROUP BY enfant"))
        return integrity, children, words, ended

    def set_aside(self):
        return [n for n in os.listdir(self.path) if ".abime-" in n]

    def wal_size(self):
        try:
            return os.path.getsize(self.journal + "-wal")
        except OSError:
            return 0


def kill_during_play(f, d, rnd, chooser):
    """The game plays from its start; Enter ends each word: the number of words ended at least
    MARGE seconds before the kill. With two children the first Enter chooses the one the chooser
    shows first, or may come before the chooser is there: two are not counted."""
    g = Game(d, f.program, f.path)
    ended = -2 if chooser else -1
    try:
        kill_at = time.monotonic() + rnd.uniform(0.0, 4.0)
        while time.monotonic() < kill_at:
            sent = time.monotonic()
            g.key("Return")
            if sent < kill_at - MARGE:
                ended += 1
            time.sleep(rnd.uniform(0.02, 0.3))
        g.proc.send_signal(signal.SIGKILL)
        g.proc.wait(10)
    finally:
        g.stop()
    return max(ended, 0)


def kill_at_first_write(f, d, rnd):
    """The first Enter lays out the child's first word, the run's first write, and the -wal's
    many pages are checkpointed into the file then, in a few milliseconds: the kill comes as
    soon as the file begins to grow, or a moment later. Whether it came during the
    checkpoint (the file shorter than the pages its header counts)."""
    g = Game(d, f.program, f.path)
    try:
        size = os.path.getsize(f.journal)
        key = subprocess.Popen(["xdotool", "key", "Return"], env=d.env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        end = time.monotonic() + 0.5
        while os.path.getsize(f.journal) == size and time.monotonic() < end:
            pass
        time.sleep(rnd.uniform(0.0, 0.0015))
        g.proc.send_signal(signal.SIGKILL)
        g.proc.wait(10)
        key.wait(10)
    finally:
        g.stop()
    with open(f.journal, "rb") as journal:
        header = journal.read(100)
    pages = struct.unpack(">I", header[28:32])[0]
    return pages * struct.unpack(">H", header[16:18])[0] > os.path.getsize(f.journal)


def kill_command(f, rnd, args, within):
    """The program killed within its first instants; whether it ended by itself first."""
    p = subprocess.Popen([f.program] + args, cwd=f.path, stdin=subprocess.DEVNULL,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                         env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    time.sleep(rnd.uniform(0.0, within))
    p.send_signal(signal.SIGKILL)
    return p.wait(30) == 0


def one_kill(f, d, rnd, number, figures):
    if f.wal_size() < WAL_MIN:
        _, children, _, _ = f.read()
        fill_wal(f.journal, sorted(children))
        figures["remplissages"] += 1
    _, before, words, ended_before = f.read()
    lea = next(c for c, name in before.items() if name == "Léa")
    tom = next((c for c, name in before.items() if name == "Tom"), None)
    kind = rnd.choice(("tôt", "tôt", "jeu", "jeu", "retrait", "import")) if tom else "jeu"
    ended = 0
    if kind == "tôt":
        if kill_at_first_write(f, d, rnd):
            figures["points de contrôle coupés"] += 1
    elif kind == "jeu":
        ended = kill_during_play(f, d, rnd, tom is not None)
        figures["mots finis"] += ended
    elif kind == "retrait":
        if kill_command(f, rnd, ["--enfant-retire", "Tom"], 1.0):
            figures["retraits finis"] += 1
    else:
        if kill_command(f, rnd, ["--importe-liste", f.list], 0.6):
            figures["imports finis"] += 1
    figures[kind] += 1

    where = "kill %d (%s)" % (number, kind)
    check(not f.set_aside(), "%s: journal set aside: %s" % (where, f.set_aside()))
    integrity, after, words_after, ended_after = f.read()
    check(integrity == "ok", "%s: integrity_check says %s" % (where, integrity))
    check(read_saved(f.path) == f.saved, "%s: vslecrit.dat changed" % where)
    for c, name in before.items():
        if c == tom and kind == "retrait" and c not in after:
            continue
        check(after.get(c) == name, "%s: %s is gone" % (where, name))
        count, total = words[c]
        # Every word already there: older rows unchanged, new ones only added.
        check(words_after[c][0] >= count, "%s: %s had %d words, has %d"
              % (where, name, count, words_after[c][0]))
    check(set(after) - set(before) == set(), "%s: a child appeared" % where)
    if tom in before and tom not in after:
        with contextlib.closing(sqlite3.connect("file:%s?mode=ro" % f.journal, uri=True)) as db:
            left = db.execute("SELECT count(*) FROM mots WHERE enfant = ?", (tom,)).fetchone()[0]
        check(left == 0, "%s: Tom removed, %d of his words left" % (where, left))
        f.command("--enfant-ajoute", "Tom,40")
    # The chooser opens on the child who played last: the words are that child's.
    got = sum(ended_after.get(c, 0) - ended_before.get(c, 0) for c in after)
    check(got >= ended, "%s: %d words ended %.1f s before the kill, %d in the journal"
          % (where, ended, MARGE, got))
    check_old_words_kept(f, before, words, where, kind, tom)


def check_old_words_kept(f, before, words, where, kind, tom):
    """The words of the children that stay are those they had, each unchanged, plus new ones:
    the older rows' count and sum are read again on the same rows."""
    with contextlib.closing(sqlite3.connect("file:%s?mode=ro" % f.journal, uri=True)) as db:
        for c, name in before.items():
            if c == tom and kind == "retrait":
                continue
            count, total = words[c]
            if count == 0:
                continue
            last = db.execute("SELECT max(id) FROM mots WHERE enfant = ? AND issue IS NOT NULL",
                              (c,)).fetchone()[0]
            again = db.execute("SELECT count(*), coalesce(sum(id * 7 + debut), 0) FROM"
                               " (SELECT id, debut FROM mots WHERE enfant = ? AND issue IS NOT"
                               " NULL ORDER BY id LIMIT ?)", (c, count)).fetchone()
            check(tuple(again) == tuple(words[c]) and last is not None,
                  "%s: the words %s had changed" % (where, name))


def main():
    program, source, out = (os.path.abspath(a) for a in sys.argv[1:4])
    duration, kills = 60.0, None
    rest = sys.argv[4:]
    if rest[:1] == ["--morts"]:
        kills = int(rest[1])
    elif rest[:1] == ["--duree"]:
        duration = float(rest[1])
    os.makedirs(out, exist_ok=True)
    seed = int(os.environ.get("TUER_GRAINE", time.time()))
    rnd = random.Random(seed)
    print("seed TUER_GRAINE=%d" % seed)

    def stop(number, _frame):
        raise SystemExit(128 + number)
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(number, stop)
    try:
        d = Display(out)
    except Skip as e:
        print("SKIP: %s" % e)
        return 77
    figures = dict.fromkeys(("tôt", "jeu", "retrait", "import", "mots finis", "retraits finis",
                             "imports finis", "remplissages", "points de contrôle coupés"), 0)
    folder = None
    ok = False
    start = time.monotonic()
    number = 0
    try:
        folder = Folder(program, source)
        while (number < kills) if kills is not None else (time.monotonic() - start < duration):
            number += 1
            one_kill(folder, d, rnd, number, figures)
        ok = True
    except Failure as e:
        print("FAIL: %s" % e)
    finally:
        d.close()
        stop_helpers()
    print("%d kills in %.0f s: %d as the first word is written (%d of them during the"
          " checkpoint, the file shorter than its header says), %d while playing (%d words"
          " ended %.1f s before a kill, all in the journal), %d while removing a child (%d"
          " removals finished first), %d while importing a list (%d imports finished first);"
          " the -wal filled %d times"
          % (number, time.monotonic() - start, figures["tôt"],
             figures["points de contrôle coupés"],
             figures["jeu"], figures["mots finis"], MARGE,
             figures["retrait"], figures["retraits finis"], figures["import"],
             figures["imports finis"], figures["remplissages"]))
    if ok:
        if folder is not None:
            size = os.path.getsize(folder.journal)
            print("journal: %.1f MB, -wal %.1f MB at the end"
                  % (size / 1e6, folder.wal_size() / 1e6))
            shutil.rmtree(folder.path, ignore_errors=True)
        print("OK")
        return 0
    print("the folder is kept in %s" % (folder.path if folder else "?"))
    return 1


if __name__ == "__main__":
    sys.exit(main())
