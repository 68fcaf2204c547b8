#!/usr/bin/env python3
"""Generates the demo content of the development server from the sources beside this file.

Songs: a melody synthesised by sox from melodies.txt, with espeak-ng speaking each lyric line at
its time in the lyrics, encoded by lame at 128 kbps. Letter cards: pictures drawn by ImageMagick
and short songs made the same way. Consonants: espeak-ng reading each letter. Videos: the
letter cards' pictures, panned slowly, over their songs, encoded by ffmpeg (H.264 at 854 x 480,
AAC sound). The catalog the server seeds from is written as catalog.json next to the files.

    generate_content.py --out DIR [--quick] [--jobs N] [--check]
    generate_content.py --lessons --out DIR [--jobs N]

--quick makes a small subset (one song per song category, two cards, two consonants, one video)
for tests.
--lessons makes what the app ships for its alphabet lessons: the 33 consonant sounds and the 25
card songs (mono 22.05 kHz MP3 at 64 kbps), the card pictures without the letter (the app draws
the letter itself: each shows its word's picture, from the PNG strikes of the colour emoji font
read with fontTools, or a drawing of ours where the font has none, with the word under it) and
the card texts as a JSON array (alphabet-texts.json, written last); it needs /usr/bin/python3's
fontTools (python3-fonttools) and fonts-noto-color-emoji.
Nothing is downloaded; only the tools named above are run.
"""

import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
RATE = 22050
INTRO_BEATS = 2

# Catalog groups: the three song groups have the identifiers the app asks for.
GROUPS = [
    {"key": "songs", "id": "5cfe37850d9ec332716051d3", "slug": "songs", "title": "သီချင်းများ",
     "title_en": "Songs"},
    {"key": "poems", "id": "5d00bd440d9ec35214027a08", "slug": "poems", "title": "ကဗျာများ",
     "title_en": "Poems"},
    {"key": "english", "id": "5d00bd490d9ec35214027a09", "slug": "english-songs",
     "title": "English Songs", "title_en": "English Songs"},
    {"key": "alphabet_songs", "slug": "alphabet-songs", "title": "အက္ခရာ သီချင်းများ",
     "title_en": "Alphabet Songs"},
    {"key": "alphabets", "slug": "alphabets", "title": "အက္ခရာများ", "title_en": "Alphabets"},
]

# The demo videos: which cards' songs each one strings together, and an exact length for the
# longest (the player's benchmark measures a minute of it).
VIDEOS = [
    {"slug": "letter-card-songs-1", "title": "အက္ခရာ ကတ် သီချင်း ၁", "title_en": "Letter card songs 1",
     "cards": [0, 1]},
    {"slug": "letter-card-songs-2", "title": "အက္ခရာ ကတ် သီချင်း ၂", "title_en": "Letter card songs 2",
     "cards": [2, 3, 4]},
    {"slug": "letter-card-medley", "title": "အက္ခရာ ကတ် သီချင်း စုစည်းမှု",
     "title_en": "Letter card medley", "cards": list(range(25)), "seconds": 60},
]
VIDEO_SIZE = (854, 480)

NOTE_STEPS = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


def object_id(*parts):
    """A stable 24-hex-digit identifier, so that regenerated content keeps its ids."""
    return hashlib.sha1(("lorra-demo:" + "/".join(parts)).encode()).hexdigest()[:24]


# ImageMagick's own threads add nothing here (every picture is its own process) and its pango
# text rendering now and then aborts when many run at once; one thread each and a retry after
# such a crash keep the build reliable.
MAGICK_ENV = dict(os.environ, MAGICK_THREAD_LIMIT="1", OMP_NUM_THREADS="1")


def run(args, **kwargs):
    for attempt in range(3):
        if args[0] == "convert":
            kwargs.setdefault("env", MAGICK_ENV)
        result = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, **kwargs)
        if result.returncode >= 0:
            break
    if result.returncode != 0:
        raise RuntimeError("%s failed (exit %d): %s %s" % (args[0], result.returncode, " ".join(args[1:6]), result.stderr.decode(errors="replace")[-500:]))
    return result


def note_frequency(name):
    m = re.fullmatch(r"([A-G])(#|b)?(\d)", name)
    if not m:
        raise ValueError("bad note %r" % name)
    step = NOTE_STEPS[m.group(1)] + {"#": 1, "b": -1, None: 0}[m.group(2)]
    octave = int(m.group(3))
    return 440.0 * 2 ** ((step + 12 * (octave - 4)) / 12)


def load_melodies():
    melodies = {}
    for line in (HERE / "melodies.txt").read_text(encoding="utf-8").splitlines():
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        name, body = line.split(":", 1)
        phrases = []
        for phrase in body.split("|"):
            notes = []
            for token in phrase.split():
                note, _, beats = token.partition(":")
                notes.append((note, float(beats) if beats else 1.0))
            phrases.append(notes)
        melodies[name.strip()] = phrases
    return melodies


def load_song(path):
    text = path.read_text(encoding="utf-8")
    head, _, body = text.partition("\n---\n")
    song = {"lines": [l for l in body.splitlines() if l.strip()]}
    for line in head.splitlines():
        if line.startswith("#") or ":" not in line:
            continue
        key, _, value = line.partition(":")
        song[key.strip()] = value.strip()
    for key in ("title", "title_en", "melody", "tempo", "voice"):
        if key not in song:
            raise ValueError("%s: missing %s" % (path, key))
    for line in song["lines"] + [song["title"]]:
        if "[" in line or "]" in line:
            raise ValueError("%s: a lyric line cannot hold a bracket" % path)
    return song


def lyrics_time(seconds):
    minutes = int(seconds // 60)
    return "%02d:%05.2f" % (minutes, seconds - minutes * 60)


def wav_seconds(path):
    return float(run(["soxi", "-D", str(path)]).stdout.decode().strip())


def synth_melody(notes, tempo, out):
    """One sox call: an effects chain per note, their outputs joined end to end."""
    beat = 60.0 / tempo
    args = ["sox", "-n", "-r", str(RATE), "-c", "1", str(out)]
    first = True
    for name, beats in notes:
        length = "%.3f" % (beats * beat)
        if not first:
            args.append(":")
        first = False
        if name == "R":
            args += ["synth", length, "sine", "0", "vol", "0"]
        else:
            freq = "%.2f" % note_frequency(name)
            args += ["synth", length, "pluck", freq, "fade", "0", length, "0.08"]
    run(args)


# How the MP3s are encoded: the server's at 44.1 kHz and 128 kbps; the app's own lessons at the
# rate they are made at, mono 22.05 kHz, where 64 kbps loses nothing and half the memory goes.
SERVED = ["-b", "128", "--resample", "44.1"]
SHIPPED = ["-b", "64", "--resample", "22.05"]


def make_song(lines, melody, tempo, voice, out_mp3, work, encoding=SERVED):
    """Synthesises a song and returns its lyrics text (one timed line per lyric line)."""
    beat = 60.0 / tempo
    phrases = [melody[i % len(melody)] for i in range(len(lines))]
    notes = [("C4", INTRO_BEATS)]
    starts = []
    t = INTRO_BEATS * beat
    for phrase in phrases:
        starts.append(t)
        notes += phrase
        t += sum(b for _, b in phrase) * beat
    notes.append(("R", 2))
    melody_wav = work / "melody.wav"
    synth_melody(notes, tempo, melody_wav)

    mix = ["sox", "-m", "-v", "0.35", str(melody_wav)]
    lyrics = []
    for k, (line, phrase) in enumerate(zip(lines, phrases)):
        length = sum(b for _, b in phrase) * beat
        spoken = work / ("line%02d.wav" % k)
        # The voice follows the phrase's first note roughly (espeak pitch 0-99).
        pitch = max(20, min(80, int(50 + 2 * (note_frequency(phrase[0][0]) - 330) / 10)))
        run(["espeak-ng", "-v", voice, "-s", "140", "-p", str(pitch), "-w", str(spoken), line])
        fitted = work / ("fit%02d.wav" % k)
        spoken_length = wav_seconds(spoken)
        room = max(0.5, length - 0.15)
        effects = ["rate", str(RATE), "channels", "1"]
        if spoken_length > room:
            effects += ["tempo", "-s", "%.3f" % (spoken_length / room)]
        effects += ["pad", "%.3f" % starts[k]]
        run(["sox", str(spoken), str(fitted)] + effects)
        mix += ["-v", "1.0", str(fitted)]
        # The line fills over its phrase, which the voice fits into.
        end = starts[k] + room
        lyrics.append("[%s]%s[%s]\n" % (lyrics_time(starts[k]), line, lyrics_time(end)))
    mixed = work / "mixed.wav"
    run(mix + [str(mixed), "norm", "-1"])
    run(["lame", "--quiet"] + encoding + [str(mixed), str(out_mp3)])
    return "".join(lyrics), wav_seconds(mixed)


def make_spoken(text, voice, out_mp3, work, encoding=SERVED):
    spoken = work / "spoken.wav"
    run(["espeak-ng", "-v", voice, "-s", "120", "-w", str(spoken), text])
    padded = work / "padded.wav"
    run(["sox", str(spoken), str(padded), "pad", "0.2", "0.3", "norm", "-1"])
    run(["lame", "--quiet"] + encoding + [str(padded), str(out_mp3)])
    return wav_seconds(padded)


def render_text(markup, out_png):
    # Pango shapes Myanmar text (reordered vowels and medials); plain font drawing does not.
    run(["convert", "-background", "none", "pango:" + markup, str(out_png)])


def draw_card(card, index, out_png, work):
    """A card for the server: coloured ground, a white panel, the letter large, the word and its
    gloss."""
    size = 512
    colour = card["colour"]
    letter, word, gloss = work / "letter.png", work / "word.png", work / "gloss.png"
    render_text('<span font="Padauk Bold 44" foreground="#333333">%s</span>' % card["word"], word)
    render_text('<span font="DejaVu Sans 26" foreground="#555555">%s</span>' % card["word_en"], gloss)
    render_text('<span font="Padauk Bold 150" foreground="%s">%s</span>' % (colour, card["letter"]), letter)
    layers = [str(letter), "-gravity", "north", "-geometry", "+0+70", "-composite",
              str(word), "-gravity", "north", "-geometry", "+0+330", "-composite",
              str(gloss), "-gravity", "north", "-geometry", "+0+415", "-composite"]
    run(["convert", "-size", "%dx%d" % (size, size), "xc:" + colour,
         "-fill", "rgba(255,255,255,0.35)"] + card_dots(index, size) +
        ["-fill", "white", "-draw", "roundrectangle 40,60 472,480 40,40"] + layers +
        ["-strip", str(out_png)])


def card_dots(index, size):
    """A few soft dots along the top of a card's ground, placed by the card's index."""
    dots = []
    for k in range(7):
        x = (index * 73 + k * 131) % size
        y = (index * 41 + k * 97) % 50
        r = 10 + (index + k) % 4 * 6
        dots += ["-draw", "circle %d,%d %d,%d" % (x, y, x + r, y)]
    return dots


# The colour pictures of the lesson cards: PNG strikes of Debian's colour emoji font (SIL Open
# Font License; the app ships its licence in app/resources/licences).
EMOJI_FONT = Path("/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf")

# Our own drawings (ImageMagick vector drawing), for the words the font has no picture of.
DRAWINGS = {
    # A brass basin with water in it.
    "basin": ("400x300", """
stroke-linejoin round stroke-linecap round
fill '#c98e2b' stroke '#8a5a12' stroke-width 7
path 'M 140,250 L 130,284 L 270,284 L 260,250 Z'
fill '#e3a93c'
path 'M 28,120 C 40,230 110,262 200,262 C 290,262 360,230 372,120 Z'
fill none stroke '#f7d98a' stroke-width 12
path 'M 70,170 C 95,222 140,238 170,242'
fill '#f6d27a' stroke '#8a5a12' stroke-width 7
ellipse 200,120 176,48 0,360
fill '#5bbcea' stroke '#3a8fc4' stroke-width 4
ellipse 200,124 148,32 0,360
fill none stroke 'rgba(255,255,255,0.85)' stroke-width 6
path 'M 120,116 C 140,108 165,106 185,108'
path 'M 230,132 C 250,134 268,132 282,126'
"""),
    # The golden hintha: a goose-like bird with a curling tail, a red crest and a patterned wing.
    "hintha": ("420x320", """
stroke-linejoin round stroke-linecap round
fill none stroke '#e0701a' stroke-width 9
line 190,262 182,300
line 232,262 240,300
line 166,300 196,300
line 226,300 256,300
fill '#f5c542' stroke '#9a6200' stroke-width 6
path 'M 270,215 C 330,210 372,170 372,110 C 372,70 340,52 318,70 C 300,86 316,110 336,102 C 330,150 300,180 262,185 Z'
path 'M 262,232 C 330,240 388,214 396,160 C 400,130 380,116 366,128 C 356,138 366,154 378,150 C 364,196 316,212 262,208 Z'
fill none stroke '#9a6200' stroke-width 46
path 'M 150,186 C 120,150 100,110 118,70'
stroke '#f2b632' stroke-width 34
path 'M 150,186 C 120,150 100,110 118,70'
fill '#f2b632' stroke '#9a6200' stroke-width 6
path 'M 120,190 C 120,150 170,138 220,148 C 270,158 300,190 290,225 C 280,262 230,272 185,266 C 140,260 118,228 120,190 Z'
circle 118,62 118,30
fill '#e04a3a' stroke '#8c2a1e' stroke-width 5
path 'M 128,34 C 140,10 170,8 178,24 C 164,22 152,30 146,44 Z'
fill '#f08a1c' stroke '#9a4a00' stroke-width 5
path 'M 92,56 L 52,70 L 94,78 Z'
fill '#2b2b2b' stroke none
circle 112,56 112,49
fill white
circle 110,54 110,52
fill '#ffd866' stroke '#9a6200' stroke-width 5
path 'M 170,180 C 200,160 250,165 270,190 C 262,215 236,232 204,232 C 184,220 172,202 170,180 Z'
fill none stroke '#e04a3a' stroke-width 6
path 'M 186,214 C 206,220 230,218 250,208'
path 'M 196,196 C 214,200 236,198 254,190'
"""),
}


def emoji_pictures(cards):
    """The PNG of each card's picture from the emoji font's largest strike, by the card's code
    point ("U+1F413"); None for a card drawn by us ("drawn:basin"). Exits when the font or
    fontTools is missing, or when the font has no picture for a code point."""
    try:
        from fontTools.ttLib import TTFont
    except ImportError:
        sys.exit("generate_content: the card pictures need fontTools: run by /usr/bin/python3 "
                 "with python3-fonttools (see scripts/packages.txt)")
    if not EMOJI_FONT.is_file():
        sys.exit("generate_content: %s is missing: install fonts-noto-color-emoji "
                 "(see scripts/packages.txt)" % EMOJI_FONT)
    font = TTFont(str(EMOJI_FONT))
    cmap = font.getBestCmap()
    sizes = [s.bitmapSizeTable.ppemY for s in font["CBLC"].strikes]
    strike = font["CBDT"].strikeData[sizes.index(max(sizes))]
    out = []
    for card in cards:
        picture = card["picture"]
        if picture.startswith("drawn:"):
            if picture[6:] not in DRAWINGS:
                sys.exit("generate_content: no drawing %r for %s" % (picture, card["word_en"]))
            out.append(None)
            continue
        glyph = cmap.get(int(picture[2:], 16))
        bitmap = strike.get(glyph) if glyph else None
        if bitmap is None or not getattr(bitmap, "imageData", b"").startswith(b"\x89PNG"):
            sys.exit("generate_content: the emoji font has no picture for %s (%s)"
                     % (picture, card["word_en"]))
        out.append(bitmap.imageData)
    return out


def draw_lesson_picture(card, index, emoji_png, out_png, work):
    """The picture of a lesson card: a rounded ground of the card's colour, a white panel, the
    picture of the word large, and the word with its gloss under it."""
    size = 512
    subject = work / "subject.png"
    if emoji_png is None:
        canvas, mvg = DRAWINGS[card["picture"][6:]]
        run(["convert", "-size", canvas, "xc:none", "-draw", mvg, "-trim", "+repage", str(subject)])
    else:
        subject.write_bytes(emoji_png)
    # The font's strike is about 136 pixels: Lanczos keeps its flat shapes cleanest when enlarged.
    run(["convert", str(subject), "-filter", "Lanczos", "-resize", "330x256", str(subject)])
    word, gloss = work / "word.png", work / "gloss.png"
    render_text('<span font="Padauk Bold 36" foreground="#333333">%s</span>' % card["word"], word)
    render_text('<span font="DejaVu Sans 20" foreground="#666666">%s</span>' % card["word_en"], gloss)
    run(["convert", str(word), "-resize", "400x>", str(word)])
    run(["convert", "-size", "%dx%d" % (size, size), "xc:" + card["colour"],
         "-fill", "rgba(255,255,255,0.35)"] + card_dots(index, size) +
        ["-fill", "white", "-draw", "roundrectangle 36,52 475,475 40,40",
         str(subject), "-gravity", "north", "-geometry", "+0+72", "-composite",
         str(word), "-gravity", "south", "-geometry", "+0+80", "-composite",
         str(gloss), "-gravity", "south", "-geometry", "+0+48", "-composite",
         # Rounded corners, as every face of the app has.
         "(", "-size", "%dx%d" % (size, size), "xc:none", "-fill", "white",
         "-draw", "roundrectangle 0,0 %d,%d 48,48" % (size - 1, size - 1), ")",
         "-gravity", "northwest", "-compose", "DstIn", "-composite",
         "-strip", str(out_png)])


def make_video(pictures, sounds, seconds, out_mp4, work, length=None):
    """Each picture shown for its song's length, panning slowly up and down, over the songs."""
    width, height = VIDEO_SIZE
    images, audio = work / "images.txt", work / "sounds.txt"
    lines = []
    for png, s in zip(pictures, seconds):
        lines += ["file '%s'" % png, "duration %.3f" % s]
    lines.append("file '%s'" % pictures[-1])  # the concat demuxer ends on a bare entry
    images.write_text("\n".join(lines) + "\n", encoding="utf-8")
    audio.write_text("".join("file '%s'\n" % mp3 for mp3 in sounds), encoding="utf-8")
    pan = "crop=%d:%d:0:'(in_h-out_h)/2*(1+sin(t*0.8))'" % (width, height)
    total = length or sum(seconds)
    run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y",
         "-f", "concat", "-safe", "0", "-i", str(images),
         "-f", "concat", "-safe", "0", "-i", str(audio),
         "-vf", "scale=%d:%d,%s,fps=25,format=yuv420p" % (width, width, pan),
         "-c:v", "libx264", "-preset", "medium", "-crf", "28", "-g", "50",
         "-c:a", "aac", "-b:a", "64k", "-ac", "2", "-ar", "44100",
         "-t", "%.3f" % total, "-movflags", "+faststart", str(out_mp4)])
    return total


def job_video(args):
    video, cards, out = args
    rel = "videos/%s.mp4" % video["slug"]
    chosen = [cards[i] for i in video["cards"] if i < len(cards)]
    # A set length repeats the cards until it is filled.
    if video.get("seconds"):
        while sum(c[5] for c in chosen) < video["seconds"]:
            chosen = chosen + chosen
    with tempfile.TemporaryDirectory() as tmp:
        seconds = make_video([out / c[2] for c in chosen], [out / c[3] for c in chosen],
                             [c[5] for c in chosen], out / rel, Path(tmp), video.get("seconds"))
    return video, rel, chosen[0][2], seconds


def draw_icon(text, colour, out_png):
    with tempfile.TemporaryDirectory() as tmp:
        label = Path(tmp) / "label.png"
        render_text('<span font="DejaVu Sans Bold 40" foreground="%s">%s</span>' % (colour, text), label)
        run(["convert", "-size", "300x300", "xc:" + colour, "-fill", "white",
             "-draw", "circle 150,150 150,40", str(label), "-gravity", "center", "-composite",
             "-strip", str(out_png)])


def job_song(args):
    kind, key, song, melodies, out, index = args
    slug = "%s-%02d" % (key, index)
    rel = "songs/%s.mp3" % slug
    with tempfile.TemporaryDirectory() as tmp:
        lyrics, seconds = make_song(song["lines"], melodies[song["melody"]], int(song["tempo"]),
                                    song["voice"], out / rel, Path(tmp))
    return kind, key, index, song, rel, lyrics, seconds


def job_card(args):
    """A card for the server, or (`lesson`, with the PNG of its picture or None for one of our
    drawings) the picture and song the app ships."""
    card, index, melodies, out, lesson, emoji_png = args
    png = "cards/%s-%02d.png" % ("picture" if lesson else "card", index)
    mp3 = "cards/card-%02d.mp3" % index
    with tempfile.TemporaryDirectory() as tmp:
        if lesson:
            draw_lesson_picture(card, index, emoji_png, out / png, Path(tmp))
        else:
            draw_card(card, index, out / png, Path(tmp))
        lyrics, seconds = make_song(["%s %s" % (card["letter"], card["word"]), card["text"]],
                                    melodies["twinkle"], 120, "my", out / mp3, Path(tmp),
                                    SHIPPED if lesson else SERVED)
    return index, card, png, mp3, lyrics, seconds


def job_consonant(args):
    letter, index, out, lesson = args
    rel = "consonants/consonant-%02d.mp3" % index
    with tempfile.TemporaryDirectory() as tmp:
        seconds = make_spoken(letter, "my", out / rel, Path(tmp), SHIPPED if lesson else SERVED)
    return index, letter, rel, seconds


def require_tools(*extra):
    for tool in ("sox", "soxi", "lame", "espeak-ng", "convert") + extra:
        if not shutil.which(tool):
            sys.exit("generate_content: %s is not installed (see scripts/packages.txt)" % tool)


def generate_lessons(out, jobs):
    """The app's alphabet lessons; returns the problems found in what was made."""
    require_tools()
    melodies = load_melodies()
    source = json.loads((HERE / "cards.json").read_text(encoding="utf-8"))
    pictures = emoji_pictures(source["cards"])
    for folder in ("cards", "consonants"):
        (out / folder).mkdir(parents=True, exist_ok=True)
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        cards = list(pool.map(job_card, [(c, i, melodies, out, True, pictures[i])
                                         for i, c in enumerate(source["cards"])]))
        consonants = list(pool.map(job_consonant, [(l, i, out, True)
                                                   for i, l in enumerate(source["consonants"])]))
    problems = []
    if len(cards) != 25 or len(consonants) != 33:
        problems.append("the lessons need 25 cards and 33 consonants, not %d and %d"
                        % (len(cards), len(consonants)))
    files = [r[2] for r in cards] + [r[3] for r in cards] + [r[2] for r in consonants]
    for rel in files:
        path = out / rel
        if not path.is_file() or path.stat().st_size < 100:
            problems.append("%s is missing" % path)
    if not problems:
        # Written last: its presence says the lessons are complete.
        texts = [card["text"] for card in source["cards"]]
        (out / "alphabet-texts.json").write_text(json.dumps(texts, ensure_ascii=False, indent=1),
                                                 encoding="utf-8")
    return problems


def generate(out, quick, jobs):
    require_tools("ffmpeg")
    melodies = load_melodies()
    cards_source = json.loads((HERE / "cards.json").read_text(encoding="utf-8"))
    cards = cards_source["cards"][: 2 if quick else None]
    consonants = cards_source["consonants"][: 2 if quick else None]
    for folder in ("songs", "cards", "consonants", "icons", "videos"):
        (out / folder).mkdir(parents=True, exist_ok=True)

    song_jobs = []
    for key in ("songs", "poems", "english"):
        files = sorted((HERE / "songs" / key).glob("*.song"))[: 1 if quick else None]
        for index, path in enumerate(files):
            song = load_song(path)
            if song["melody"] not in melodies:
                raise ValueError("%s: unknown melody %s" % (path, song["melody"]))
            song_jobs.append(("song", key, song, melodies, out, index))

    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        songs = list(pool.map(job_song, song_jobs))
        card_results = list(pool.map(job_card, [(c, i, melodies, out, False, None) for i, c in enumerate(cards)]))
        consonant_results = list(pool.map(job_consonant, [(l, i, out, False) for i, l in enumerate(consonants)]))
        videos = list(pool.map(job_video, [(v, card_results, out)
                                           for v in (VIDEOS[:1] if quick else VIDEOS)]))
        draw_icon("LV", "#f3722c", out / "icons/lorra-venn.png")
        draw_icon("ABC", "#277da1", out / "icons/abc-garden.png")
        draw_icon("123", "#43aa8b", out / "icons/number-boat.png")

    groups = {g["key"]: dict(g, id=g.get("id") or object_id("group", g["slug"])) for g in GROUPS}
    catalog = {k: [] for k in ("audio_group", "audio_content", "video_group", "video_content",
                               "downloadable", "facebook_share", "advertisement", "note",
                               "education_glossary")}
    for index, g in enumerate(GROUPS):
        group = groups[g["key"]]
        catalog["audio_group"].append({
            "id": group["id"], "index": index, "slug": group["slug"], "title": group["title"],
            "titles": {"en": group["title_en"], "mm": group["title"]},
            "description": group["title_en"]})
    position = 0
    for kind, key, index, song, rel, lyrics, seconds in songs:
        catalog["audio_content"].append({
            "id": object_id("song", key, str(index)), "index": position,
            "audio_group_id": groups[key]["id"], "slug": "%s-%02d" % (key, index),
            "title": song["title"], "titles": {"en": song["title_en"], "mm": song["title"]},
            "description": song["title_en"], "lyrics": lyrics,
            "audios": {"128kbps": "media:" + rel}, "duration": round(seconds, 2)})
        position += 1
    for index, card, png, mp3, lyrics, seconds in card_results:
        title = "%s - %s" % (card["letter"], card["word"])
        catalog["audio_content"].append({
            "id": object_id("card-song", str(index)), "index": position,
            "audio_group_id": groups["alphabet_songs"]["id"], "slug": "alphabet-song-%02d" % index,
            "title": title, "titles": {"en": card["word_en"], "mm": title},
            "description": card["text"], "lyrics": lyrics, "audios": {"128kbps": "media:" + mp3},
            "images": {"card_url": "media:" + png}, "duration": round(seconds, 2)})
        position += 1
        catalog["downloadable"].append({
            "id": object_id("card", str(index)), "index": index, "type": "letter_card",
            "slug": "letter-card-%02d" % index, "title": {"en": card["word_en"], "mm": card["word"]},
            "description": card["text"], "file_name": Path(png).name, "extension": ".png",
            "version": 1, "images": {"card_url": "media:" + png},
            "content_urls": {"android": "media:" + png, "song": "media:" + mp3},
            "letter": card["letter"]})
        catalog["education_glossary"].append({
            "id": object_id("glossary", str(index)), "index": index, "word": card["word"],
            "definition": card["word_en"], "usage": card["text"],
            "title": {"en": card["word_en"], "mm": card["word"]}})
    for index, letter, rel, seconds in consonant_results:
        catalog["audio_content"].append({
            "id": object_id("consonant", str(index)), "index": position,
            "audio_group_id": groups["alphabets"]["id"], "slug": "consonant-%02d" % index,
            "title": letter, "titles": {"en": "letter %d" % (index + 1), "mm": letter},
            "description": "", "lyrics": "[00:00.20]%s[%s]\n" % (letter, lyrics_time(max(0.4, seconds - 0.3))),
            "audios": {"128kbps": "media:" + rel}, "duration": round(seconds, 2)})
        position += 1
        catalog["downloadable"].append({
            "id": object_id("consonant-sound", str(index)), "index": 100 + index,
            "type": "consonant_sound", "slug": "consonant-%02d" % index,
            "title": {"en": "letter %d" % (index + 1), "mm": letter}, "file_name": Path(rel).name,
            "extension": ".mp3", "version": 1, "content_urls": {"android": "media:" + rel},
            "letter": letter})
    video_group = {"id": object_id("video-group", "letter-cards"), "index": 0,
                   "slug": "letter-card-videos", "title": "အက္ခရာ ကတ် ဗီဒီယိုများ",
                   "titles": {"en": "Letter card videos", "mm": "အက္ခရာ ကတ် ဗီဒီယိုများ"},
                   "description": "Letter card videos"}
    catalog["video_group"].append(video_group)
    for index, (video, rel, poster, seconds) in enumerate(videos):
        catalog["video_content"].append({
            "id": object_id("video", video["slug"]), "index": index,
            "video_group_id": video_group["id"], "slug": video["slug"], "title": video["title"],
            "titles": {"en": video["title_en"], "mm": video["title"]},
            "description": video["title_en"], "url": "media:" + rel, "youtube_link": "",
            "images": {"banner_url_300": "media:" + poster}, "duration": round(seconds, 2)})
    first_card = "media:" + card_results[0][2]
    catalog["facebook_share"].append({
        "id": object_id("share", "app"), "index": 0, "slug": "lorra-venn",
        "title": "Lorra Venn", "description": "Myanmar alphabet and songs for children",
        "image_url": first_card, "url": ""})
    for index, (slug, name, bundle, icon) in enumerate([
            ("lorra-venn", "Lorra Venn", "com.lorravenn.desktop", "icons/lorra-venn.png"),
            ("abc-garden", "ABC Garden", "com.lorravenn.abcgarden", "icons/abc-garden.png"),
            ("number-boat", "Number Boat", "com.lorravenn.numberboat", "icons/number-boat.png")]):
        catalog["advertisement"].append({
            "id": object_id("advert", slug), "index": index, "bundle_id": bundle,
            "title": {"en": name, "mm": name},
            "desc_short": {"en": "A learning game for children", "mm": "ကလေးများအတွက် ပညာရေး ဂိမ်း"},
            "desc_long": {"en": "Play and learn.", "mm": "ကစားရင်း သင်ယူမယ်။"},
            "store_links": {"playstore": "market://details?id=" + bundle},
            "images": {"icon_url_300": "media:" + icon}})
    manifest = {"generated": time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime()),
                "quick": quick, "catalog": catalog}
    (out / "catalog.json").write_text(json.dumps(manifest, ensure_ascii=False, indent=1),
                                      encoding="utf-8")
    return manifest


LYRICS_TOKEN = re.compile(r"\[|\]")


def parse_lyrics(text):
    """The app's reading of a lyrics text: tokens cut at brackets, in groups of four from t1."""
    tokens = LYRICS_TOKEN.split(text)
    rows = []
    k = 1
    while k + 3 <= len(tokens):
        def seconds(token):
            fields = token.split(":")
            return float(fields[0]) * 60 + float(fields[1]) if len(fields) >= 2 else 0.0
        rows.append((seconds(tokens[k]), tokens[k + 1], seconds(tokens[k + 2])))
        k += 4
    return rows


def check(out, manifest, quick):
    catalog = manifest["catalog"]
    problems = []
    ids = [item["id"] for items in catalog.values() for item in items]
    if len(ids) != len(set(ids)):
        problems.append("identifiers are not unique")
    counts = {}
    for song in catalog["audio_content"]:
        counts[song["audio_group_id"]] = counts.get(song["audio_group_id"], 0) + 1
        mp3 = out / song["audios"]["128kbps"][len("media:"):]
        head = mp3.read_bytes()[:3]
        if not (head == b"ID3" or (head[0] == 0xFF and head[1] & 0xE0 == 0xE0)):
            problems.append("%s is not an MP3" % mp3)
        rows = parse_lyrics(song["lyrics"])
        if not rows:
            problems.append("%s: no timed lyric lines" % song["slug"])
        last = -1.0
        for start, _, end in rows:
            if start < last or end <= start or end > song["duration"] + 0.01:
                problems.append("%s: lyric times out of order or past the end" % song["slug"])
            last = end
    titles = [s["title"] for s in catalog["audio_content"]]
    if len(titles) != len(set(titles)):
        problems.append("song titles are not unique (they name the downloaded files)")
    if not quick:
        for key in ("5cfe37850d9ec332716051d3", "5d00bd440d9ec35214027a08", "5d00bd490d9ec35214027a09"):
            if counts.get(key, 0) < 8:
                problems.append("group %s has fewer than 8 songs" % key)
        if sum(1 for d in catalog["downloadable"] if d["type"] == "letter_card") != 25:
            problems.append("there are not 25 letter cards")
        if sum(1 for d in catalog["downloadable"] if d["type"] == "consonant_sound") != 33:
            problems.append("there are not 33 consonant sounds")
    for video in catalog["video_content"]:
        path = out / video["url"][len("media:"):]
        if not path.is_file() or path.read_bytes()[4:8] != b"ftyp":
            problems.append("%s is not an MP4 video" % path)
    if not catalog["video_content"]:
        problems.append("there are no videos")
    for card in catalog["downloadable"]:
        path = out / card["content_urls"]["android"][len("media:"):]
        if not path.is_file() or path.stat().st_size < 100:
            problems.append("%s is missing" % path)
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True, type=Path)
    parser.add_argument("--quick", action="store_true", help="a small subset for tests")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 4)
    parser.add_argument("--check", action="store_true", help="verify the generated content")
    parser.add_argument("--lessons", action="store_true", help="only the app's alphabet lessons")
    args = parser.parse_args()
    started = time.monotonic()
    out = args.out.resolve()
    out.mkdir(parents=True, exist_ok=True)
    if args.lessons:
        problems = generate_lessons(out, args.jobs)
        for p in problems:
            print("generate_content: lessons: " + p, file=sys.stderr)
        if problems:
            return 1
        print("generate_content: lessons in %s (%.1f s)" % (out, time.monotonic() - started))
        return 0
    manifest = generate(out, args.quick, args.jobs)
    elapsed = time.monotonic() - started
    catalog = manifest["catalog"]
    print("generate_content: %d songs, %d downloadables in %s (%.1f s)"
          % (len(catalog["audio_content"]), len(catalog["downloadable"]), out, elapsed))
    if args.check:
        problems = check(out, manifest, args.quick)
        for p in problems:
            print("generate_content: check: " + p, file=sys.stderr)
        if problems:
            return 1
        print("generate_content: check passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
