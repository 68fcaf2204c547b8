#!/usr/bin/python3
"""Builds the app's two fonts from a packaged Myanmar font (SIL Padauk by default).

  lorra-unicode.ttf  (fontUnicode)  Latin, digits, punctuation, and Myanmar in the Zawgyi
                                    encoding: each code point U+1000-U+109F carries the glyph
                                    that Zawgyi text puts there.
  lorra-myanmar.ttf  (fontMyanmar)  the device form of the display shaping: each code point
                                    U+E000-U+E09F carries the display glyph of U+1000-U+109F,
                                    plus Latin and digits.

Both fonts draw one code point after another with no shaping, so the layout tables of the source
are dropped and what they did is baked into the glyphs: a mark has no advance and is moved to
where the source's anchors put it on the base it follows (the display form already chooses the
variant for the base: short or long U, narrow or wide medial RA, the kinzi forms), a stacked
consonant sits as under its own letter, the vowel sign E is kerned to its consonant. The display
form's own codes U+1086-U+109D (medial RA joined or cut, consonant RA tails, dots aside, room)
carry the source's joined glyphs and what its positioning rules do in their context. Glyphs are
taken by name from the source font; Zawgyi code points drawn like a display code point share its
glyph.

Usage: make_fonts.py --source Padauk-Regular.ttf --out DIR
"""

import argparse
import os
import sys

from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables._c_m_a_p import cmap_format_4
from fontTools.ttLib.tables._g_l_y_f import Glyph, GlyphComponent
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
    0x106F: "u103E_u1030",  # ha joined with uu
    # Medial RA, narrow and wide: cut at the top under a sign above, joined with U, both.
    0x1086: "u103C.alt.narr", 0x1087: "u103C.alt.wide",
    0x1088: "u103C_u102F.narr", 0x1089: "u103C_u102F.wide",
    0x108A: "u103C_u102F.alt.narr", 0x108B: "u103C_u102F.alt.wide",
    # The tall AA clear of a kinzi; room before a medial RA; the joined asat before one.
    0x109B: "u102B", 0x1096: "space", 0x1097: "u102B_u103A",
    # The consonant RA: tail cut short, the same with room on its left, tail straight down.
    0x1098: "u101B.alt", 0x1099: "u101B.alt", 0x109A: "u101B.long",
    # The dot below further aside, and the room before a medial RA after it.
    0x109C: "u1037", 0x109D: "space",
}

# Marks of the display form that do not sit on a plain consonant, by the base the shaping has
# chosen them for: the lowered dot below follows NA (or a lower sign in its place).
DISPLAY_BASES = {0x1094: "u1014"}

# Marks that stand beside the sign before them and take their own width of room: the dot below
# after medial YA or the long U (in Zawgyi text too).
BESIDE_PREVIOUS = (0x1095,)

# Signs of the display form drawn with a joined glyph of the source that also holds the sign
# before them: the glyph is moved back over that sign (drawing it again, in the same place). The
# asat after the tall AA joins it: as a mark it takes no room (the source lets what follows run
# under the joined asat's hook); the form the shaping writes where nothing may run under it (a
# medial RA, a narrow letter with a sign above) takes its whole width.
JOINED_WITH_PREVIOUS = {0x1057: ("u102B_u103A", "u102B", False),
                        0x1097: ("u102B_u103A", "u102B", True)}

# Room the source's positioning rules keep, in font units, where no anchor says it: a tall AA
# after a kinzi moves right, clear of the kinzi's hook; a medial RA after a dot below that moved
# aside keeps its stem clear of the dot (the room after a dot under NA, and after one further
# aside); the consonant RA over ha joined with u moves right.
ROOM = {0x109B: 135, 0x1096: 106, 0x1099: 88, 0x109D: 190}

# Marks the source's positioning rules move where no anchor says it, by their shift from the pen
# after the consonant in font units: the dot below after medial WA or a U joined to a medial RA.
SHIFTED = {0x109C: 108}

# Spacing signs of the display form that always stand before a consonant, and are kerned to it.
KERNED_BEFORE_CONSONANT = (0x1031,)

# Medial RA and its forms are drawn before their consonant and keep their own advance: the
# consonant is drawn inside them.
PREFIX_GLYPHS = ("u103C",)

EMPTY = "lorra.empty"


class Positioning:
    """The source's positioning as a shaper applies it for Myanmar, from the lookups of the
    script's default features: marks attached to bases and to marks (in lookup order, a later
    lookup that covers a pair placing it again), and pairs kerned."""

    SCRIPTS = ("mym2", "mymr", "DFLT")

    def __init__(self, font):
        self.attachments = []
        self.pairs = []
        if "GPOS" not in font:
            return
        gpos = font["GPOS"].table
        records = {r.ScriptTag: r.Script for r in gpos.ScriptList.ScriptRecord}
        script = next((records[t] for t in self.SCRIPTS if t in records), None)
        if script is None or script.DefaultLangSys is None:
            return
        features = {}
        for fi in script.DefaultLangSys.FeatureIndex:
            record = gpos.FeatureList.FeatureRecord[fi]
            features.setdefault(record.FeatureTag, set()).update(record.Feature.LookupListIndex)
        marks = features.get("mark", set()) | features.get("mkmk", set())
        kerning = features.get("kern", set()) | features.get("dist", set())
        for li in sorted(marks | kerning):
            lookup = gpos.LookupList.Lookup[li]
            for st in lookup.SubTable:
                if lookup.LookupType == 4 and li in marks:
                    self.attachments.append(self._anchors(
                        st.MarkCoverage, st.MarkArray.MarkRecord, st.BaseCoverage,
                        st.BaseArray.BaseRecord, "BaseAnchor"))
                elif lookup.LookupType == 6 and li in marks:
                    self.attachments.append(self._anchors(
                        st.Mark1Coverage, st.Mark1Array.MarkRecord, st.Mark2Coverage,
                        st.Mark2Array.Mark2Record, "Mark2Anchor"))
                elif lookup.LookupType == 2 and li in kerning:
                    self.pairs.append(st)

    @staticmethod
    def _anchors(mark_coverage, mark_records, base_coverage, base_records, anchors):
        marks = {g: (r.Class, r.MarkAnchor) for g, r in zip(mark_coverage.glyphs, mark_records)}
        bases = {g: getattr(r, anchors) for g, r in zip(base_coverage.glyphs, base_records)}
        return marks, bases

    def offset(self, base, mark):
        """Where the mark's origin goes from the base's origin, or None."""
        found = None
        for marks, bases in self.attachments:
            if mark not in marks or base not in bases:
                continue
            cls, mark_anchor = marks[mark]
            base_anchor = bases[base][cls]
            if base_anchor is None:
                continue
            found = (base_anchor.XCoordinate - mark_anchor.XCoordinate,
                     base_anchor.YCoordinate - mark_anchor.YCoordinate)
        return found

    def kern(self, first, second):
        """What the pair lookups add to the first glyph's advance before the second."""
        total = 0
        for st in self.pairs:
            glyphs = st.Coverage.glyphs
            if first not in glyphs:
                continue
            value = None
            if st.Format == 1:
                pairs = st.PairSet[glyphs.index(first)].PairValueRecord
                value = next((r.Value1 for r in pairs if r.SecondGlyph == second), None)
            elif st.Format == 2:
                row = st.Class1Record[st.ClassDef1.classDefs.get(first, 0)]
                value = row.Class2Record[st.ClassDef2.classDefs.get(second, 0)].Value1
            total += getattr(value, "XAdvance", 0) or 0
        return total


def median(values):
    values = sorted(values)
    return values[len(values) // 2]


class Placement:
    """Where each glyph of the display form draws: the source glyph, its shift from the pen and
    its advance (None: its own)."""

    def __init__(self, source):
        self.font = source
        self.metrics = source["hmtx"].metrics
        self.classes = source["GDEF"].table.GlyphClassDef.classDefs if "GDEF" in source else {}
        self.positioning = Positioning(source)
        best = source.getBestCmap()
        # The plain consonants a mark of the display form follows.
        self.consonants = [best[cp] for cp in range(0x1000, 0x1022) if cp in best]

    def is_mark(self, glyph):
        return self.classes.get(glyph) == 3 and not glyph.startswith(PREFIX_GLYPHS)

    def after(self, base, mark):
        """The mark's shift from the pen after the base, or None."""
        off = self.positioning.offset(base, mark)
        if off is None:
            return None
        return off[0] - self.metrics[base][0], off[1]

    def place(self, cp, glyph):
        if cp in JOINED_WITH_PREVIOUS:
            joined, previous, whole = JOINED_WITH_PREVIOUS[cp]
            before = self.metrics[previous][0]
            return joined, -before, 0, self.metrics[joined][0] - before if whole else 0
        if cp in SHIFTED:
            return glyph, SHIFTED[cp], 0, 0
        if cp in ROOM:
            # Drawn that far to the right (nothing, for the room alone), advancing past it.
            room = ROOM[cp]
            shift = room if self.font["glyf"][glyph].numberOfContours else 0
            return glyph, shift, 0, self.metrics[glyph][0] + room if shift else room
        if cp in BESIDE_PREVIOUS:
            g = self.font["glyf"][glyph]
            g.recalcBounds(self.font["glyf"])
            return glyph, -g.xMin, 0, g.xMax - g.xMin
        if not self.is_mark(glyph):
            # A sign written before its consonant (the vowel E) keeps the source's usual kerning
            # with the consonant that follows it.
            kern = median([self.positioning.kern(glyph, c) for c in self.consonants]) \
                if cp in KERNED_BEFORE_CONSONANT else 0
            return glyph, 0, 0, self.metrics[glyph][0] + kern if kern else None
        own = glyph.split(".")[0]
        if cp in DISPLAY_BASES:
            shift = self.after(DISPLAY_BASES[cp], glyph)
        elif glyph.endswith(".med") and own in self.consonants and self.after(own, glyph):
            # A stacked consonant is placed under its own letter: most stacks double a consonant,
            # and a wide one sits further left under a wide letter than under a narrow one.
            shift = self.after(own, glyph)
        else:
            # The consonants' anchors sit at nearly the same distance from their right edges:
            # the usual one is the mark's place after any of them.
            shifts = [s for s in (self.after(b, glyph) for b in self.consonants) if s]
            shift = (median([s[0] for s in shifts]), median([s[1] for s in shifts])) \
                if shifts else None
        dx, dy = shift if shift else (0, 0)
        return glyph, dx, dy, 0


def build(source_path, out_path, family, mapping, empties, placed):
    """`mapping`: code point -> glyph name; `placed`: new glyph name -> (source glyph, dx, dy,
    advance) for the glyphs moved or given another advance."""
    font = TTFont(source_path)
    glyf = font["glyf"]
    hmtx = font["hmtx"].metrics
    order = font.getGlyphOrder()
    # An empty glyph with no advance, for code points that must draw nothing.
    if EMPTY not in glyf.glyphs:
        order.append(EMPTY)
        glyf.glyphs[EMPTY] = Glyph()
        hmtx[EMPTY] = (0, 0)
    for name, (src, dx, dy, advance) in sorted(placed.items()):
        base = glyf[src]
        if base.numberOfContours == 0:
            glyph = Glyph()
        else:
            component = GlyphComponent()
            component.glyphName = src
            component.x, component.y = dx, dy
            component.flags = 0
            glyph = Glyph()
            glyph.numberOfContours = -1
            glyph.components = [component]
        order.append(name)
        glyf.glyphs[name] = glyph
        if glyph.isComposite():
            glyph.recalcBounds(glyf)
        hmtx[name] = (advance, getattr(glyph, "xMin", 0))
    font.setGlyphOrder(order)
    font["maxp"].numGlyphs = len(order)
    cmap = {}
    names = set(order)
    for cp, glyph in mapping.items():
        if glyph in names:
            cmap[cp] = glyph
        else:
            print(f"make_fonts: {family}: no glyph {glyph} for U+{cp:04X}", file=sys.stderr)
    for cp in empties:
        cmap[cp] = EMPTY
    table = newTable("cmap")
    table.tableVersion = 0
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
    zawgyi = {}
    for cp in range(0x1000, 0x10A0):
        if cp in best:
            zawgyi[cp] = best[cp]
    zawgyi.update(ZAWGYI)

    # Display form: pairs first, then the display table, then the Unicode glyph of the code.
    display = {}
    display_of_zawgyi = {}
    for zg, xp in ZAWGYI_TO_DISPLAY:
        display_of_zawgyi.setdefault(zg, xp)
        if xp not in display and zg in zawgyi:
            display[xp] = zawgyi[zg]
    for cp, g in DISPLAY.items():
        display.setdefault(cp, g)
    for cp in range(0x1000, 0x10A0):
        if cp not in display and cp in zawgyi:
            display[cp] = zawgyi[cp]

    # Each display glyph where the shaping puts it; a moved one becomes a glyph of its own.
    placement = Placement(src)
    placed = {}
    drawn = {}
    for cp, g in sorted(display.items()):
        glyph, dx, dy, advance = placement.place(cp, g)
        if (dx, dy) == (0, 0) and advance in (None, src["hmtx"].metrics[glyph][0]):
            drawn[cp] = glyph
            continue
        name = f"lorra.display{cp:04X}"
        placed[name] = (glyph, dx, dy, advance)
        drawn[cp] = name
    # A Zawgyi code point drawn like a display code point (its pair, or itself) shares the placed
    # glyph: Zawgyi text is drawn one code point after another too.
    zawgyi_drawn = dict(zawgyi)
    for zg, g in zawgyi.items():
        xp = display_of_zawgyi.get(zg, zg)
        if display.get(xp) == g and drawn.get(xp, g) != g:
            zawgyi_drawn[zg] = drawn[xp]

    unicode_font = dict(latin)
    unicode_font.update(zawgyi_drawn)
    unicode_font[0x200B] = best.get(0x200B, EMPTY)
    myanmar = dict(latin)
    for cp, g in drawn.items():
        myanmar[cp - 0x1000 + 0xE000] = g
    myanmar[0x200B] = best.get(0x200B, EMPTY)
    build(args.source, os.path.join(args.out, "lorra-unicode.ttf"), "Lorra Venn Unicode",
          unicode_font, [], placed)
    # The display form puts a letter x between a medial RA and the sign below it; it draws
    # nothing there, so the font's x is empty.
    build(args.source, os.path.join(args.out, "lorra-myanmar.ttf"), "Lorra Venn Myanmar",
          {cp: g for cp, g in myanmar.items() if cp != 0x78}, [0x78], placed)
    return 0


if __name__ == "__main__":
    sys.exit(main())
