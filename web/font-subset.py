#!/usr/bin/python3
# The web version's fonts, cut to the characters the game can show: a first visit downloads the
# dialogs' font with the menu, and the whole font is five times what the game ever draws.
#
#   font-subset.py --unicodes SOURCE_DIR ASSET_DIR   prints the characters kept (pyftsubset's
#                                                    --unicodes form), one range a line
#   font-subset.py IN.ttf OUT.ttf SOURCE_DIR ASSET_DIR   writes the cut font with pyftsubset
#
# Kept: every character of the game's texts (its sources and the text files among its assets),
# and what a player's name can hold. Names are typed by nobody in the game (New Name draws one),
# but a save is the player's to edit and the leaderboard shows other players' names, so beside
# printable ASCII and Latin-1 the cut keeps Latin Extended-A (the letters of central and northern
# European and Baltic names: ł, ř, ő, ā) and the punctuation a keyboard or a phone
# puts in text (dashes, curly quotes, the ellipsis, the bullet, the euro and trade marks). Other
# scripts would double the font again; their letters draw as the font's empty box, as any
# character a font lacks does.
import pathlib
import subprocess
import sys

KEPT = [
    (0x20, 0x7E),      # printable ASCII
    (0xA0, 0xFF),      # Latin-1
    (0x100, 0x17F),    # Latin Extended-A
    (0x2010, 0x2027),  # dashes, quotes, bullets, the ellipsis
    (0x2030, 0x203A),  # per mille, primes, single angle quotes
    (0x20AC, 0x20AC),  # euro
    (0x2122, 0x2122),  # trade mark
]
TEXT_SUFFIXES = {'.cpp', '.h', '.json', '.fnt', '.pex', '.txt'}


def wanted(sources, assets):
    points = set()
    for lo, hi in KEPT:
        points.update(range(lo, hi + 1))
    files = [p for d in (sources, assets) for p in pathlib.Path(d).rglob('*')
             if p.is_file() and p.suffix in TEXT_SUFFIXES]
    for p in sorted(files):
        text = p.read_text(encoding='utf-8', errors='replace')
        points.update(ord(c) for c in text if ord(c) >= 0x20 and c != '\ufffd')
    points.discard(0x7F)
    return sorted(points)


def ranges(points):
    out, start, prev = [], None, None
    for p in points:
        if start is None:
            start = prev = p
        elif p == prev + 1:
            prev = p
        else:
            out.append((start, prev))
            start = prev = p
    if start is not None:
        out.append((start, prev))
    return ['U+%04X' % a if a == b else 'U+%04X-%04X' % (a, b) for a, b in out]


def main(argv):
    if len(argv) == 4 and argv[1] == '--unicodes':
        print('\n'.join(ranges(wanted(argv[2], argv[3]))))
        return 0
    if len(argv) != 5:
        print(__doc__ or 'usage: font-subset.py IN.ttf OUT.ttf SOURCE_DIR ASSET_DIR', file=sys.stderr)
        return 2
    src, out, sources, assets = argv[1:]
    # The layout features (kerning, ligatures), the hinting and the names stay: the cut draws
    # the characters it keeps exactly as the whole font does.
    return subprocess.call(['pyftsubset', src, '--output-file=' + out,
                            '--unicodes=' + ','.join(ranges(wanted(sources, assets))),
                            '--layout-features=*', '--name-IDs=*', '--name-languages=*'])


if __name__ == '__main__':
    sys.exit(main(sys.argv))
