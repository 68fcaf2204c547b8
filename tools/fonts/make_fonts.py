#!/usr/bin/python3
"""Builds the app's two fonts from a packaged Myanmar font (SIL Padauk by default).

  lorra-unicode.ttf  (fontUnicode)  Latin, digits, punctuation, and Myanmar in the Zawgyi
                                    encoding: each code point U+1000-U+109F carries the glyph
                                    that Zawgyi text puts there.
  lorra-myanmar.ttf  (fontMyanmar)  the device form of the display shaping: each code point
                                    U+E000-U+E09F carries the display glyph of U+1000-U+109F,
                                    plus Latin and digits.

Both fonts draw one code point after another with no shaping: the layout tables of the source
are dropped, and every glyph keeps its own advance (marks have none and draw to the left of the
pen, as the source designs them). Glyphs are taken by name from the source font.

Usage: make_fonts.py --source Padauk-Regular.ttf --out DIR
"""

import argparse
import os
import sys

from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables._g_l_y_f import Glyph
from fontTools.subset import Options, Subsetter

# Zawgyi code point -> glyph of the source font. Code points of the Myanmar block that Zawgyi
# uses as in Unicode (consonants, independent vowels, most vowel signs, digits, punctuation)
# map to the source's own glyph and are filled in below.
ZAWGYI = {
    0x102F: "u102F.med", 0x1030: "u1030.med",  # the short lower vowels
    0x1033: "u102F", 0x1034: "u1030",          # their long forms
    0x1039: "u103A",                            # asat
    0x103A: "u103B", 0x103B: "u103C",           # medial ya, medial ra
    0x103C: "u103D", 0x103D: "u103E",           # medial wa, medial ha
    0x103F: "u103F",
    0x105A: "u102B_u103A",
    0x1060: "u1000.med", 0x1061: "u1001.med", 0x1062: "u1002.med", 0x1063: "u1003.med",
    0x1064: "u1004.kinzi",
    0x1065: "u1005.med", 0x1066: "u1006.med", 0x1067: "u1006.med",
    0x1068: "u1007.med", 0x1069: "u1008.med",
    0x106A: "u1009", 0x106B: "u100A",
    0x106C: "u100B.med", 0x106D: "u100C.med",
    0x106E: "u100D_u100D", 0x106F: "u100D_u100E",
    0x1070: "u100F.med", 0x1071: "u1010.med", 0x1072: "u1010.med",
    0x1073: "u1011.med", 0x1074: "u1011.med", 0x1075: "u1012.med", 0x1076: "u1013.med",
    0x1077: "u1014.med", 0x1078: "u1015.med", 0x1079: "u1016.med", 0x107A: "u1017.med",
    0x107B: "u1018.med", 0x107C: "u1019.med",
    0x107D: "u103B",
    0x107E: "u103C.wide", 0x107F: "u103C", 0x1080: "u103C.wide", 0x1081: "u103C",
    0x1082: "u103C.wide", 0x1083: "u103C", 0x1084: "u103C.wide",
    0x1085: "u101C.med", 0x1086: "u103F",
    0x1087: "u103E.alt", 0x1088: "u103E_u102F", 0x1089: "u103E_u1030", 0x108A: "u103D_u103E",
    0x108B: "u1004.kinzi_u102D", 0x108C: "u1004.kinzi_u102E", 0x108D: "u1004.kinzi_u1036",
    0x108E: "u102D_u1036", 0x108F: "u1014.alt", 0x1090: "u101B",
    0x1091: "u100F_u100D", 0x1092: "u100B_u100C", 0x1093: "u1018.med",
    0x1094: "u1037", 0x1095: "u1037", 0x1096: "u1010_u103D.med", 0x1097: "u100B_u100B",
}

# The Zawgyi / display-form pairs of the display shaping's table: where one Zawgyi code point
# stands for one display code point, the display glyph is the Zawgyi glyph (first pair wins, as
# in the conversion from display form back to Zawgyi).
ZAWGYI_TO_DISPLAY = [
    (0x1039, 0x103A), (0x103A, 0x1080), (0x103B, 0x1085), (0x103C, 0x108D), (0x103D, 0x1090),
    (0x1065, 0x1068), (0x1066, 0x1069), (0x1067, 0x1069), (0x1068, 0x106A), (0x1069, 0x106B),
    (0x106A, 0x106C), (0x106B, 0x106D), (0x106C, 0x106E), (0x106D, 0x1070), (0x1070, 0x1074),
    (0x1071, 0x1075), (0x1072, 0x1075), (0x1073, 0x1077), (0x1074, 0x1077), (0x1075, 0x1078),
    (0x1076, 0x1079), (0x1077, 0x107A), (0x1078, 0x107B), (0x1079, 0x107C), (0x107A, 0x107D),
    (0x107B, 0x107E), (0x107C, 0x107F), (0x107D, 0x1080), (0x107E, 0x1084), (0x107F, 0x1085),
    (0x1080, 0x1084), (0x1081, 0x1085), (0x1082, 0x1084), (0x1083, 0x1085), (0x1084, 0x1084),
    (0x1085, 0x108C), (0x1086, 0x108F), (0x1087, 0x1091), (0x1088, 0x1092), (0x108A, 0x108E),
    (0x108B, 0x1065), (0x108C, 0x1066), (0x108D, 0x1067), (0x108E, 0x1035), (0x108F, 0x1059),
    (0x1092, 0x1058), (0x1094, 0x1094), (0x1095, 0x1095), (0x1096, 0x1076), (0x1090, 0x101B),
    (0x106B, 0x100A),
]

# Display code points that no single-code-point pair covers, by what the shaping puts there.
DISPLAY = {
    0x102F: "u102F.med", 0x1030: "u1030.med", 0x1033: "u102F", 0x1034: "u1030",
    0x103A: "u103A", 0x103B: "u103B", 0x103C: "u103C", 0x103D: "u103D", 0x103E: "u103E",
    0x1057: "u103A", 0x1060: "u1000.med", 0x1061: "u1001.med", 0x1062: "u1002.med",
    0x1063: "u1003.med", 0x1064: "u1004.kinzi", 0x1071: "u100D.med", 0x1072: "u100E.med",
    0x1073: "u100E.med", 0x1081: "u103B_u103D", 0x1082: "u103B_u103E",
    0x1083: "u103B_u103D_u103E",
}

EMPTY = "lorra.empty"


def source_glyph(font, cmap, cp):
    """The source's glyph for a Unicode code point, or None."""
    return cmap.get(cp)


def build(source_path, out_path, family, mapping, empties):
    font = TTFont(source_path)
    names = set(font.getGlyphOrder())
    # An empty glyph with no advance, for code points that must draw nothing.
    order = font.getGlyphOrder()
    if EMPTY not in names:
        order.append(EMPTY)
        font.setGlyphOrder(order)
        font["glyf"].glyphs[EMPTY] = Glyph()
        font["hmtx"].metrics[EMPTY] = (0, 0)
        font["maxp"].numGlyphs = len(order)
    cmap = {}
    for cp, glyph in mapping.items():
        if glyph in names or glyph == EMPTY:
            cmap[cp] = glyph
        else:
            print(f"make_fonts: {family}: no glyph {glyph} for U+{cp:04X}", file=sys.stderr)
    for cp in empties:
        cmap[cp] = EMPTY
    table = newTable("cmap")
    table.tableVersion = 0
    from fontTools.ttLib.tables._c_m_a_p import cmap_format_4
    sub = cmap_format_4(4)
    sub.platformID, sub.platEncID, sub.language = 3, 1, 0
    sub.cmap = cmap
    table.tables = [sub]
    font["cmap"] = table
    # No shaping: the layout and Graphite tables go.
    for tag in ("GSUB", "GPOS", "GDEF", "morx", "Feat", "Glat", "Gloc", "Silf", "Sill", "kern"):
        if tag in font:
            del font[tag]
    options = Options()
    options.layout_features = []
    options.notdef_outline = True
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.drop_tables += ["DSIG"]
    options.glyph_names = True
    subsetter = Subsetter(options)
    subsetter.populate(unicodes=list(cmap.keys()))
    subsetter.subset(font)
    # A modified font carries a name of its own.
    for rec in font["name"].names:
        if rec.nameID in (1, 16):
            rec.string = family
        elif rec.nameID == 4:
            rec.string = family + " Regular"
        elif rec.nameID == 6:
            rec.string = family.replace(" ", "") + "-Regular"
    font.save(out_path)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--source", required=True, help="the packaged Myanmar font (TrueType)")
    ap.add_argument("--out", required=True, help="folder for the two fonts")
    args = ap.parse_args()
    src = TTFont(args.source)
    best = src.getBestCmap()
    os.makedirs(args.out, exist_ok=True)

    # Latin, digits and punctuation as the source draws them.
    latin = {cp: g for cp, g in best.items() if cp < 0x0250 or 0x2000 <= cp <= 0x206F}

    # Zawgyi: the source's Myanmar glyphs where Zawgyi agrees with Unicode, then the table.
    zawgyi = dict(latin)
    for cp in range(0x1000, 0x10A0):
        if cp in best:
            zawgyi[cp] = best[cp]
    zawgyi.update(ZAWGYI)
    zawgyi[0x200B] = best.get(0x200B, EMPTY)

    # Display form: pairs first, then the display table, then the Unicode glyph of the code.
    display = {}
    for zg, xp in ZAWGYI_TO_DISPLAY:
        if xp not in display and zg in zawgyi:
            display[xp] = zawgyi[zg]
    for cp, g in DISPLAY.items():
        display.setdefault(cp, g)
    for cp in range(0x1000, 0x10A0):
        if cp not in display and cp in zawgyi:
            display[cp] = zawgyi[cp]
    myanmar = dict(latin)
    for cp, g in display.items():
        myanmar[cp - 0x1000 + 0xE000] = g
    myanmar[0x200B] = best.get(0x200B, EMPTY)
    # The display form puts a letter x between a medial RA and the sign below it; it draws
    # nothing there, so the font's x is empty.
    build(args.source, os.path.join(args.out, "lorra-unicode.ttf"), "Lorra Venn Unicode",
          zawgyi, [])
    build(args.source, os.path.join(args.out, "lorra-myanmar.ttf"), "Lorra Venn Myanmar",
          {cp: g for cp, g in myanmar.items() if cp != 0x78}, [0x78])
    return 0


if __name__ == "__main__":
    sys.exit(main())
