#!/usr/bin/env python3
"""Checks the bundled picture set: one readable picture per catalogue word.

Usage: python3 check.py [PICTURES_DIR [CATALOGUE]]
       (defaults: the folder of this script, and ../assets/catalogue.txt from it)

Exits 0 when images/ holds exactly one 24-bit uncompressed bottom-up BMP,
64 pixels wide and 64..96 high, with aqua corners, for every code of the
game's catalogue, no two files are identical, and mapping.tsv lists every word
with its source. It also checks how each picture sits in its box: nothing
touches the outermost rows and columns, the subject's larger side is at least
44 pixels, no two pictures share one outline, no subject is drawn mostly
in colours close to the aqua it sits on, and every subject has a dark rim.
Needs nothing but Python 3.
"""
import hashlib
import os
import struct
import sys

AQUA = (0, 255, 255)
MAX_FILE = 1 << 20  # far above any 64 x 96 picture; guards against huge files
MAX_CATALOGUE = 1 << 20
CATALOGUE_SIZE = 608

MIN_SUBJECT = 44  # pixels, the larger side of the subject's bounding box
# Punctuation marks are small by nature; drawing them 44 pixels tall would
# make a point read as a ball.
SMALL_ALLOWED = {
    "POINT": "a full stop is one dot",
    "VIRGULE": "a comma is a dot with a short tail",
}

SAME_OUTLINE = 0.95  # share of the union of two outlines that they share
# Groups of pictures whose outlines are alike by nature and are told apart by
# what is inside them; any two pictures of one group may share an outline.
SAME_OUTLINE_ALLOWED = {
    "flat things seen face on, filling the box": (
        ("MUR", "TABLEAU", "JEUDEDAM", "DISQUETT", "MER", "CALENDRI"),
        "a wall, a framed picture, a draughtboard, a floppy disk, a framed seaside view and a calendar page are squares; bricks, a landscape, checks, the metal shutter, waves and sand, and the grid of days tell them apart"),
    "round things seen face on": (
        ("BALLFOOT", "TERRE", "SENSINTE", "BAROMETR", "KIWI", "BOUTON", "DE", "CIBLE", "CONSTELL", "CHOUX", "DISQUE"),
        "a ball, the Earth in the night of space, a no-entry sign, a barometer dial, a kiwi, a button, a tumbling die, a target, a patch of starry night sky, a cabbage and a record are discs; their colours and marks tell them apart"),
    "small flat rectangles": (
        ("BILLET", "CARTCRED", "LIVRE"),
        "a banknote, a bank card and a closed book are small rectangles; the euro sign, the stripe and the cover tell them apart"),
}

# A subject drawn mostly in light or mid blue, cyan or teal melts into the
# aqua at 1x. A subject pixel is "near the aqua" when its colour distance to
# (0, 255, 255) is at most NEAR_AQUA, measured by the weighted RGB distance
# known as "redmean" (green weighs 4, red and blue 2 to 3 by the mean red):
# unlike the plain RGB distance it puts pale blue (#81d4fa, 212) and mid blue
# (#2196f3, 216) as close to the aqua as they look, and leaves out the darker
# blue with an outline that reads well (#1e88e5, 246) and teal (#0097a7,
# 258). Sky blue is 158, light teal (#4dd0e1) 155, white 403. No picture may
# have more than NEAR_AQUA_SHARE of its subject's pixels near the aqua.
NEAR_AQUA = 230
NEAR_AQUA_SHARE = 0.40
# Pictures allowed past that share, each with the reason. Water, glass and
# sky are drawn deep enough blue, or framed dark enough, to need none today.
NEAR_AQUA_ALLOWED = {}

# One hand for the whole set: every subject has a thick dark outline, its own
# or a rim drawn round its silhouette, which keeps it standing out on the aqua
# at 1x whatever its colours. Measured on the subject's outer rim (its pixels
# within 2 pixels, 8-connected, of the aqua or the edge, holes included): at
# least RIM_DARK_SHARE of them must be darker than luma RIM_LUMA (Rec. 601).
# A glossy unoutlined icon scores 0 to 0.15, a 1.3-pixel rim about 0.6; the
# thinner own outlines of letters and signs about 0.5.
RIM_LUMA = 90
RIM_DARK_SHARE = 0.50


def read_catalogue(path):
    """Returns ([(name, code)], problems) from the game's catalogue file."""
    try:
        size = os.path.getsize(path)
        if size > MAX_CATALOGUE:
            return [], [f"{path} is {size} bytes, too large for a catalogue"]
        with open(path, encoding="utf-8-sig") as f:
            lines = f.read().splitlines()
    except (OSError, UnicodeDecodeError) as e:
        return [], [f"cannot read the catalogue {path}: {e}"]
    entries, problems = [], []
    for no, line in enumerate(lines, start=1):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        name, sep, code = line.rpartition("/")
        if not sep or not name or not code:
            problems.append(f"{path} line {no}: {line!r} is not name/CODE")
            continue
        entries.append((name, code))
    codes = [c for _, c in entries]
    if len(entries) != CATALOGUE_SIZE:
        problems.append(f"{path} has {len(entries)} entries, not {CATALOGUE_SIZE}")
    if len(set(codes)) != len(codes):
        problems.append(f"{path} lists a code twice")
    return entries, problems


def read_bmp(path):
    """Returns (problems, pixels) for one picture file; pixels is a list of
    rows (top first) of (r, g, b), or None when the file cannot be read."""
    size = os.path.getsize(path)
    if size > MAX_FILE:
        return [f"file is {size} bytes, too large for a 64-pixel picture"], None
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 54:
        return ["shorter than a BMP header"], None
    if data[:2] != b"BM":
        return ["does not start with 'BM'"], None
    file_size, _, _, offset = struct.unpack_from("<IHHI", data, 2)
    hdr, width, height, planes, bpp, compression = struct.unpack_from("<IiiHHI", data, 14)
    problems = []
    if file_size != len(data):
        problems.append(f"header says {file_size} bytes, file has {len(data)}")
    if hdr != 40:
        problems.append(f"info header is {hdr} bytes, not a BITMAPINFOHEADER (40)")
    if width != 64:
        problems.append(f"width {width}, not 64")
    if not 64 <= height <= 96:
        problems.append(f"height {height}, not 64..96 (a negative height is top-down)")
    if planes != 1:
        problems.append(f"{planes} planes")
    if bpp != 24:
        problems.append(f"{bpp} bits per pixel, not 24")
    if compression != 0:
        problems.append(f"compression {compression}, not uncompressed")
    if problems:
        return problems, None
    stride = (width * 3 + 3) // 4 * 4
    if offset < 54 or offset + stride * height > len(data):
        return [f"pixel data ({stride * height} bytes at {offset}) does not fit in the file"], None
    pixels = []
    for y in range(height):  # rows are stored bottom-up
        i = offset + (height - 1 - y) * stride
        row = data[i:i + width * 3]
        pixels.append([(row[x + 2], row[x + 1], row[x]) for x in range(0, width * 3, 3)])
    for x, y in ((0, 0), (width - 1, 0), (0, height - 1), (width - 1, height - 1)):
        if pixels[y][x] != AQUA:
            problems.append(f"corner ({x},{y}) is {pixels[y][x]}, not aqua")
    return problems, pixels


def layout_problems(code, pixels):
    """Margin and subject size of one picture."""
    h, w = len(pixels), len(pixels[0])
    problems = []
    edge = [(x, 0) for x in range(w)] + [(x, h - 1) for x in range(w)] + \
           [(0, y) for y in range(h)] + [(w - 1, y) for y in range(h)]
    touching = sum(1 for x, y in edge if pixels[y][x] != AQUA)
    if touching:
        problems.append(f"{touching} subject pixel(s) on the outermost rows or columns (keep a 1-pixel margin)")
    xs = [x for y in range(h) for x in range(w) if pixels[y][x] != AQUA]
    ys = [y for y in range(h) for x in range(w) if pixels[y][x] != AQUA]
    if not xs:
        return problems + ["the picture is all aqua"]
    side = max(max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)
    if side < MIN_SUBJECT and code not in SMALL_ALLOWED:
        problems.append(f"subject is {side} pixels at its larger side, under {MIN_SUBJECT}")
    rim = rim_dark_share(pixels)
    if rim < RIM_DARK_SHARE:
        problems.append(f"only {rim:.0%} of the subject's outer 2-pixel rim is darker than luma {RIM_LUMA}, under {RIM_DARK_SHARE:.0%}: "
                        "give it a thick dark outline (or the halo option)")
    share = near_aqua_share(pixels)
    if share > NEAR_AQUA_SHARE and code not in NEAR_AQUA_ALLOWED:
        problems.append(f"{share:.0%} of the subject is within {NEAR_AQUA} of the aqua, over {NEAR_AQUA_SHARE:.0%}: "
                        "it melts into the background (darken it or give it a dark outline)")
    return problems


def aqua_distance2(r, g, b):
    """The squared "redmean" distance of a colour to the aqua (0, 255, 255)."""
    mean_red = r / 2
    return (2 + mean_red / 256) * r * r + 4 * (g - 255) ** 2 + (2 + (255 - mean_red) / 256) * (b - 255) ** 2


def near_aqua_share(pixels):
    """The share of the subject's (non-aqua) pixels that lie within NEAR_AQUA
    of the aqua, 0 for an empty picture."""
    subject = near = 0
    limit = NEAR_AQUA * NEAR_AQUA
    for row in pixels:
        for r, g, b in row:
            if (r, g, b) == AQUA:
                continue
            subject += 1
            if aqua_distance2(r, g, b) <= limit:
                near += 1
    return near / subject if subject else 0.0


def rim_dark_share(pixels):
    """The share of the subject's outer rim (subject pixels that two 3 x 3
    erosions remove) darker than RIM_LUMA, 1.0 for an empty picture."""
    h, w = len(pixels), len(pixels[0])
    subject = [[p != AQUA for p in row] for row in pixels]

    def erode(m):
        return [[m[y][x] and 0 < y < h - 1 and 0 < x < w - 1 and all(m[y + dy][x + dx] for dy in (-1, 0, 1) for dx in (-1, 0, 1))
                 for x in range(w)] for y in range(h)]
    core = erode(erode(subject))
    rim = dark = 0
    for y in range(h):
        for x in range(w):
            if subject[y][x] and not core[y][x]:
                rim += 1
                r, g, b = pixels[y][x]
                dark += 0.299 * r + 0.587 * g + 0.114 * b < RIM_LUMA
    return dark / rim if rim else 1.0


def outline(pixels):
    """The non-aqua pixels at half resolution, as one integer bitmask of a
    32 x 48 grid (a 2 x 2 block counts when any of its pixels is not aqua)."""
    mask = 0
    for y in range(0, len(pixels), 2):
        for x in range(0, 64, 2):
            block = (pixels[y][x], pixels[y][x + 1], pixels[y + 1][x] if y + 1 < len(pixels) else AQUA,
                     pixels[y + 1][x + 1] if y + 1 < len(pixels) else AQUA)
            if any(p != AQUA for p in block):
                mask |= 1 << ((y // 2) * 32 + x // 2)
    return mask


def same_outlines(outlines):
    """Pairs of codes whose outlines overlap by SAME_OUTLINE or more of their union."""
    items = [(code, mask, mask.bit_count()) for code, mask in outlines.items()]
    found = []
    for i, (a, ma, na) in enumerate(items):
        for b, mb, nb in items[i + 1:]:
            # The shared part is at most the smaller outline: skip pairs that
            # cannot reach the threshold without counting bits.
            if min(na, nb) < SAME_OUTLINE * max(na, nb):
                continue
            both = (ma & mb).bit_count()
            union = na + nb - both
            if union and both >= SAME_OUTLINE * union:
                found.append((a, b, both / union))
    return found


def picture_problems(images, expected, codes):
    """The problems of each picture file, and of the set as a whole: files
    alike, outlines shared, exceptions naming no code."""
    errors = []
    seen = {}
    outlines = {}
    for name in expected:
        path = os.path.join(images, name)
        if not os.path.isfile(path):
            continue
        code = name[:-4]
        problems, pixels = read_bmp(path)
        if pixels is not None:
            problems += layout_problems(code, pixels)
            outlines[code] = outline(pixels)
        for p in problems:
            errors.append(f"images/{name}: {p}")
        with open(path, "rb") as f:
            digest = hashlib.sha256(f.read()).hexdigest()
        if digest in seen:
            errors.append(f"images/{name} is byte-identical to images/{seen[digest]}")
        else:
            seen[digest] = name
    allowed = [set(members) for members, _ in SAME_OUTLINE_ALLOWED.values()]
    for a, b, share in same_outlines(outlines):
        if not any(a in group and b in group for group in allowed):
            errors.append(f"images/{a}.bmp and images/{b}.bmp share one outline ({share:.0%} overlap)")
    for code in NEAR_AQUA_ALLOWED:
        if code not in codes:
            errors.append(f"near-aqua exception names {code}, which is no catalogue code")
    for title, (members, _) in SAME_OUTLINE_ALLOWED.items():
        for code in members:
            if code not in codes:
                errors.append(f"outline exception {title!r} names {code}, which is no catalogue code")
    return errors


def mapping_problems(mapping, entries, codes):
    """The problems of mapping.tsv against the catalogue."""
    errors = []
    try:
        with open(mapping, encoding="utf-8") as f:
            rows = [line.rstrip("\n").split("\t") for line in f if line.strip()]
    except (OSError, UnicodeDecodeError) as e:
        errors.append(f"cannot read mapping.tsv: {e}")
        rows = []
    if rows:
        head = rows[0]
        need = ["index", "name", "code", "set", "icon", "licence"]
        if any(n not in head for n in need):
            errors.append(f"mapping.tsv header lacks one of {need}")
        else:
            col = {n: head.index(n) for n in need}
            mapped = {}
            for line_no, r in enumerate(rows[1:], start=2):
                if len(r) < len(head):
                    errors.append(f"mapping.tsv line {line_no}: {len(r)} fields, header has {len(head)}")
                    continue
                code = r[col["code"]]
                if code in mapped:
                    errors.append(f"mapping.tsv line {line_no}: code {code} listed twice")
                mapped[code] = r
                for n in ("set", "icon", "licence"):
                    if not r[col[n]]:
                        errors.append(f"mapping.tsv line {line_no} ({code}): empty {n}")
            for i, (name, code) in enumerate(entries):
                r = mapped.get(code)
                if r is None:
                    errors.append(f"mapping.tsv has no row for {code} ({name})")
                elif r[col["index"]] != str(i) or r[col["name"]] != name:
                    errors.append(f"mapping.tsv row for {code} says {r[col['index']]} {r[col['name']]!r}, catalogue says {i} {name!r}")
            for code in sorted(set(mapped) - set(codes)):
                errors.append(f"mapping.tsv lists {code}, which is no catalogue code")
    return errors


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    catalogue = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "..", "assets", "catalogue.txt")
    images = os.path.join(root, "images")
    entries, errors = read_catalogue(catalogue)
    if not entries:
        for e in errors:
            print("FAIL:", e)
        return 1
    codes = [c for _, c in entries]

    try:
        present = sorted(os.listdir(images))
    except OSError as e:
        print(f"FAIL: cannot list {images}: {e}")
        return 1
    expected = sorted(c + ".bmp" for c in codes)
    missing = sorted(set(expected) - set(present))
    extra = sorted(set(present) - set(expected))
    for m in missing:
        errors.append(f"missing picture images/{m}")
    for x in extra:
        errors.append(f"unexpected file images/{x} (names must match the codes exactly, capitals included)")
    if len(present) != len(codes):
        errors.append(f"images/ holds {len(present)} files, not {len(codes)}")

    errors += picture_problems(images, expected, codes)
    errors += mapping_problems(os.path.join(root, "mapping.tsv"), entries, codes)

    if errors:
        for e in errors:
            print("FAIL:", e)
        print(f"{len(errors)} problem(s) in the picture set")
        return 1
    print(f"picture set OK: {len(codes)} pictures, all distinct, in their boxes, clear of the aqua, outlined, mapping complete")
    return 0


if __name__ == "__main__":
    sys.exit(main())
