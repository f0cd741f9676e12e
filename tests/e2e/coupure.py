#!/usr/bin/env python3
"""The cut-off, heard: tst_voix's real-sound case plays on the acceptance suite's private
sound server (a null sink) while its monitor is recorded. "canard" must be heard whole, then
"hippopotame", cut off 0.2 s in by "fenêtre", for much less than its length, and "fenêtre"
whole.

usage: coupure.py TST_VOIX OUTPUT_DIR
Exit 0 when it is heard so, 1 when not, 77 when the sound server's tools are missing. The
recording and the logs of a failing run are kept in OUTPUT_DIR.
"""

import os
import re
import shutil
import signal
import subprocess
import sys

sys.dont_write_bytecode = True  # no cache left in the source folder
from e2e import Failure, Skip, Sound, check  # noqa: E402

# Sound pieces: 10 ms windows with sound, joined across stops inside a word (under 150 ms).
JOIN = 15


def pieces(loud):
    """(start, end) in seconds of each piece of sound."""
    found = []
    for i, on in enumerate(loud):
        if not on:
            continue
        if found and i - found[-1][1] < JOIN:
            found[-1][1] = i + 1
        else:
            found.append([i, i + 1])
    return [(a / 100, b / 100) for a, b in found]


def said(log):
    """What the test handed over of each word and the word's whole length, in seconds."""
    words = {}
    for m in re.finditer(r"joue\t([^\t\n]+)\t([0-9.]+)\t([0-9.]+)", log):
        words[m.group(1)] = (float(m.group(2)), float(m.group(3)))
    return words


def heard(sound, tst_voix, out):
    t = sound.mark("the first word")
    env = dict(os.environ, PULSE_SERVER=sound.server, VISTALOU_TEST_SON="1",
               QT_QPA_PLATFORM="offscreen")
    r = subprocess.run([tst_voix, "leSonSeJoueEtSeCoupe"], env=env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=120)
    with open(os.path.join(out, "tst_voix.log"), "w") as f:
        f.write(r.stdout)
    check(r.returncode == 0, "tst_voix failed (%d), see tst_voix.log" % r.returncode)
    check("SKIP" not in r.stdout, "tst_voix skipped the real sound, see tst_voix.log")
    # The last word's end is in the recording once a silence follows it.
    sound.mark("the end")
    words = said(r.stdout)
    check(set(words) == {"canard", "hippopotame", "fenêtre"}, "tst_voix said %s" % sorted(words))
    canard, hippo, fenetre = (words[w][1] for w in ("canard", "hippopotame", "fenêtre"))
    p = pieces(sound.loud(t))
    print("said in full: canard %.2f s, hippopotame %.2f s (%.2f s handed over), fenêtre %.2f s"
          % (canard, hippo, words["hippopotame"][0], fenetre))
    print("heard: " + ", ".join("%.2f-%.2f s" % a_b for a_b in p))
    check(len(p) >= 2, "%d pieces of sound, at least 2 expected" % len(p))
    first = p[0][1] - p[0][0]
    check(first >= 0.4 and first >= canard - 0.25, "canard is not heard whole (%.2f s)" % first)
    # "hippopotame" and "fenêtre" run into each other: what is heard after "canard", less
    # "fenêtre", is what was heard of "hippopotame".
    rest = p[-1][1] - p[1][0]
    check(rest >= fenetre - 0.1, "fenêtre is not heard whole (%.2f s after canard)" % rest)
    cut = rest - fenetre
    print("hippopotame heard for about %.2f s of %.2f s" % (cut, hippo))
    check(cut <= hippo - 0.25, "hippopotame is not cut off (%.2f s heard)" % cut)


def main():
    tst_voix, out = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    os.makedirs(out, exist_ok=True)

    # Stopped by CTest's time limit or a user: the server is stopped on the way out.
    def stop(number, _frame):
        raise SystemExit(128 + number)
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(number, stop)

    try:
        sound = Sound(out)
    except Skip as e:
        print("SKIP: %s" % e)
        return 77
    ok = False
    try:
        heard(sound, tst_voix, out)
        ok = True
    except Failure as e:
        print("FAIL: %s" % e)
    finally:
        sound.close()
    if ok:
        shutil.rmtree(out, ignore_errors=True)
        print("OK")
        return 0
    print("the recording and the logs are kept in %s" % out)
    return 1


if __name__ == "__main__":
    sys.exit(main())
