// lorra-font-check: how the app's Myanmar fonts look on a corpus.
//
//   words  draws every distinct Myanmar word of a Unicode file twice: shaped by HarfBuzz with the
//          face our fonts are made from, and in the device form drawn by our text element with
//          the display font. A word looks the same when 95 % of each picture's ink lies within
//          2 pixels of the other's. With --zawgyi the device form comes from the file's Zawgyi
//          twin (line by line, word by word), as Zawgyi text reaches the screen.
//   lines  draws each Unicode line in the device form with the display font and in Zawgyi with
//          the Zawgyi font, and counts the lines whose pixels are identical.
//
//   lorra-font-check words --corpus ../shared/corpus/my-unicode.txt --pictures /tmp/worst
#include "engine/render/Font.h"
#include "engine/render/ImageCodec.h"
#include "engine/ui/CodePoints.h"
#include "text/Quorin.h"
#include "text/VD_CodeConverter.h"
#include "tools/fonts/WordLikeness.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

using engine::render::Font;
using engine::render::GlyphAtlas;
using Sorvane::Quorin;

namespace {

// Coverage holds one byte a pixel, row after row. The default comparison takes in the size as well
// as each byte, so two pictures with the same ink but different widths are not equal.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> coverage;
    bool operator==(const Picture&) const = default;
};

// One line, glyph after glyph at its advance, as the text element draws it.
Picture Draw(GlyphAtlas& atlas, const std::u32string& line) {
    // The pen stays fractional and is rounded only where a glyph is placed, so rounding errors do
    // not add up along the line.
    float pen = 0;
    // Both edges start at the origin; a glyph with a negative bearing can push left below 0, which
    // widens the picture instead of cutting the glyph.
    int left = 0, right = 0;
    // Holds a pointer to the atlas's glyph while further glyphs are fetched, so the atlas has to
    // keep its entries in place.
    struct Placed {
        const engine::render::Glyph* g;
        int x;
    };
    std::vector<Placed> placed;
    for (char32_t c : line) {
        const auto& g = atlas.Get(c);
        const int x = static_cast<int>(std::lround(pen)) + g.bearingX;
        // A missing or blank glyph leaves no ink, but its advance below still moves the pen.
        if (g.present && g.width > 0) {
            placed.push_back({&g, x});
            left = std::min(left, x);
            right = std::max(right, x + g.width);
        }
        pen += g.advance;
    }
    // The final pen position counts too, so a trailing blank advance makes the picture wider.
    right = std::max(right, static_cast<int>(std::lround(pen)));
    Picture p;
    p.width = right - left;
    p.height = atlas.lineHeight() * 2;
    p.coverage.assign(static_cast<size_t>(p.width) * p.height, 0);
    // Half a line of room is left above the ascender for high marks: with an ascender of 30 and a
    // line height of 40, the picture is 80 rows high and the baseline is row 50.
    const int baseline = atlas.ascender() + atlas.lineHeight() / 2;
    const auto& tex = atlas.texture()->pixels();
    for (const Placed& pl : placed)
        for (int y = 0; y < pl.g->height; ++y)
            for (int x = 0; x < pl.g->width; ++x) {
                // Subtracting left moves the leftmost ink to column 0 or later: with left at -3, a
                // glyph at -3 starts in column 0. Columns need no check because left and right
                // were widened for each placed glyph; rows outside the picture are dropped.
                const int px = pl.x - left + x, py = baseline - pl.g->bearingY + y;
                if (py < 0 || py >= p.height) continue;
                unsigned char& d = p.coverage[static_cast<size_t>(py) * p.width + px];
                // The glyph's ink is read from the fourth channel, alpha.
                const int a = tex.at(pl.g->x + x, pl.g->y + y)[3];
                d = static_cast<unsigned char>(std::min(255, d + a)); // overlapping marks add up
            }
    return p;
}

// Zawgyi reuses this same block, so the test serves both encodings. U+200B lies outside it.
bool IsMyanmar(char32_t c) {
    return c >= 0x1000 && c <= 0x109F;
}

bool IsMyanmar(const std::string& line) {
    for (char32_t c : engine::ui::CodePoints::Decode(line))
        if (IsMyanmar(c)) return true;
    return false;
}

// Gives space-separated code points of at least four digits, such as "1004 103A". The buffer has
// room for a space, eight digits and the terminator.
std::string Hex(const std::u32string& s) {
    std::string out;
    char buf[12];
    for (char32_t c : s) {
        std::snprintf(buf, sizeof buf, "%s%04X", out.empty() ? "" : " ", static_cast<unsigned>(c));
        out += buf;
    }
    return out;
}

// Draws each Myanmar line both ways and compares the pictures byte for byte. The result is a
// report: differing lines do not change the exit code, only a font or corpus that cannot be opened
// gives 1.
int CompareFonts(const std::string& fonts, const std::string& corpus, int size, int show) {
    std::string error;
    auto myanmar = Font::Load(fonts + "/lorra-myanmar.ttf", error);
    // The font that draws the Zawgyi text is the one in lorra-unicode.ttf.
    auto zawgyi = Font::Load(fonts + "/lorra-unicode.ttf", error);
    if (!myanmar || !zawgyi) {
        std::cerr << "lorra-font-check: " << error << "\n";
        return 1;
    }
    std::ifstream in(corpus);
    if (!in) {
        std::cerr << "lorra-font-check: cannot read " << corpus << "\n";
        return 1;
    }
    GlyphAtlas& m = myanmar->Atlas(size);
    GlyphAtlas& z = zawgyi->Atlas(size);
    int lines = 0, same = 0, shown = 0, sameSequence = 0;
    for (std::string line; std::getline(in, line);) {
        // Lines without Myanmar text are left out of the total, so they cannot raise the share of
        // identical lines.
        if (!IsMyanmar(line)) continue;
        ++lines;
        // The third argument chooses the form: true gives the device form that is drawn, false the
        // display form that XP2ZG reads back further down.
        const std::u32string device = engine::ui::CodePoints::Decode(
            Quorin::processText(line, Quorin::TEXT_UNICODE, true, false));
        const std::u32string zg =
            engine::ui::CodePoints::Decode(VD_CodeConverter::ConvertUnicodeToZawgyi(line));
        if (Draw(m, device) == Draw(z, zg)) {
            ++same;
            continue;
        }
        // Does the display form read back as the same Zawgyi? Then the fonts differ; else the
        // shaping and the converter chose different glyphs.
        const std::string back =
            Quorin::XP2ZG(Quorin::processText(line, Quorin::TEXT_UNICODE, false, false));
        // Counted and printed for each such line, whatever the limit in show; the line may then be
        // printed again below with its full details.
        if (back == VD_CodeConverter::ConvertUnicodeToZawgyi(line)) {
            ++sameSequence;
            std::cout << "font differs: " << line << "\n  device: " << Hex(device) << "\n";
        }
        // The counter rises for each differing line, so printing stops after show lines while the
        // totals go on.
        if (shown++ < show) {
            std::cout << "differs: " << line << "\n  device: " << Hex(device)
                      << "\n  back:   " << Hex(engine::ui::CodePoints::Decode(back))
                      << "\n  zawgyi: " << Hex(zg) << "\n";
        }
    }
    std::printf("identical lines: %d of %d (%.1f%%)\n", same, lines,
                lines ? 100.0 * same / lines : 0.0);
    std::printf("differing lines whose display form reads back as the same Zawgyi: %d of %d\n",
                sameSequence, lines - same);
    return 0;
}

// The runs of Myanmar code points of a line, each a word.
std::vector<std::string> Words(const std::string& line) {
    // Any code point outside the Myanmar block ends a word and is dropped, so two words with a
    // comma and a space between them give two entries and no empty one.
    std::vector<std::string> out;
    std::u32string word;
    for (char32_t c : engine::ui::CodePoints::Decode(line)) {
        if (IsMyanmar(c)) {
            word += c;
        } else if (!word.empty()) {
            out.push_back(engine::ui::CodePoints::Encode(word));
            word.clear();
        }
    }
    // A word that runs to the end of the line has no separator after it to store it.
    if (!word.empty()) out.push_back(engine::ui::CodePoints::Encode(word));
    return out;
}

// One distinct pair of texts, scored once however often it occurs; occurrences then gives its
// weight in the totals for the running text.
struct Word {
    std::string unicode; // what HarfBuzz shapes
    std::string input;   // what the display shaping reads (the Unicode word or its Zawgyi twin)
    int occurrences = 0;
    double score = 0;
};

// Filled by the command line. An empty zawgyi means the device form is made from the Unicode
// words, and an empty pictures means no files are written.
struct WordOptions {
    std::string fonts, source, corpus, zawgyi, pictures;
    int size = 40, worst = 20;
};

// Works in three stages: collect the distinct words with their counts, score each one against the
// HarfBuzz drawing, then sort by score and list the worst. Low scores do not change the exit code;
// inputs that cannot be opened give 1.
int CompareWords(const WordOptions& o) {
    std::string error;
    auto display = Font::Load(o.fonts + "/lorra-myanmar.ttf", error);
    if (!display) {
        std::cerr << "lorra-font-check: " << error << "\n";
        return 1;
    }
    auto shaped = lorra_fonts::ShapedDrawer::Load(o.source, o.size, error);
    if (!shaped) {
        std::cerr << "lorra-font-check: " << error << "\n";
        return 1;
    }
    std::ifstream in(o.corpus);
    if (!in) {
        std::cerr << "lorra-font-check: cannot read " << o.corpus << "\n";
        return 1;
    }
    std::ifstream twin;
    if (!o.zawgyi.empty()) {
        twin.open(o.zawgyi);
        if (!twin) {
            std::cerr << "lorra-font-check: cannot read " << o.zawgyi << "\n";
            return 1;
        }
    }
    const bool fromZawgyi = twin.is_open();

    // Distinct words in order of first use, keyed by what is drawn.
    std::vector<Word> words;
    // The key holds both texts, so one Unicode word with two Zawgyi spellings makes two entries.
    // The value is a position, since pointers into words would break when the vector grows.
    std::map<std::pair<std::string, std::string>, size_t> index;
    int unpaired = 0;
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> uni = Words(line);
        std::vector<std::string> input = uni;
        if (fromZawgyi) {
            std::string zg;
            // Both files advance by one line on each turn, which keeps them in step. A twin that
            // ends early counts as empty lines, so the remaining lines with Myanmar words are left
            // out as unpaired.
            if (!std::getline(twin, zg)) zg.clear();
            input = Words(zg);
            if (input.size() != uni.size()) {
                ++unpaired; // the twin splits differently: no word of the line can be paired
                continue;
            }
        }
        for (size_t k = 0; k < uni.size(); ++k) {
            // words.size() is taken before the push, so it is the position the new word is about
            // to get; for a pair already known, only the count goes up.
            auto [it, added] = index.try_emplace({uni[k], input[k]}, words.size());
            if (added) words.push_back({uni[k], input[k], 0, 0});
            ++words[it->second].occurrences;
        }
    }

    lorra_fonts::DeviceDrawer ours(display, o.size);
    const int kind = fromZawgyi ? Quorin::TEXT_ZAWGYI : Quorin::TEXT_UNICODE;
    long occurrences = 0, sameOccurrences = 0;
    int same = 0, below = 0;
    for (Word& w : words) {
        const std::string device = Quorin::processText(w.input, kind, true, false);
        // Both drawings use the same pixel size, without which a tolerance in pixels would mean
        // nothing.
        w.score = lorra_fonts::Compare(shaped->Draw(w.unicode), ours.Draw(device)).score();
        occurrences += w.occurrences;
        if (w.score >= lorra_fonts::kSameScore) {
            ++same;
            sameOccurrences += w.occurrences;
        }
        // Words from 0.8 up to kSameScore fall in neither count.
        if (w.score < 0.8) ++below;
    }

    // Positions are sorted instead of the words, lowest score first. The sort is stable, so words
    // with equal scores stay in order of first use.
    std::vector<size_t> order(words.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return words[a].score < words[b].score; });
    const size_t n = words.size();
    std::printf("%s: %zu distinct Myanmar words, %ld occurrences%s\n", o.corpus.c_str(), n,
                occurrences, fromZawgyi ? " (device form from the Zawgyi twin)" : "");
    if (unpaired > 0)
        std::printf("lines left out: %d (their Zawgyi twin has other word breaks)\n", unpaired);
    std::printf("look the same (%.0f %% of ink within 2 px at %d px): %d of %zu distinct "
                "(%.1f %%), %ld of %ld occurrences (%.1f %%)\n",
                100 * lorra_fonts::kSameScore, o.size, same, n, n ? 100.0 * same / n : 0.0,
                sameOccurrences, occurrences,
                occurrences ? 100.0 * sameOccurrences / occurrences : 0.0);
    // With no words there is no first entry to read, and 1.0 is printed.
    std::printf("scoring below 0.8: %d; lowest score: %.3f\n", below,
                n ? words[order[0]].score : 1.0);

    // Creates missing parent folders as well and accepts a folder that is already there; a failure
    // throws.
    if (!o.pictures.empty()) std::filesystem::create_directories(o.pictures);
    std::ofstream list;
    if (!o.pictures.empty()) list.open(o.pictures + "/words.txt");
    // A negative limit becomes 0 and a large one is cut to the number of words: 20 asked for with
    // 7 words lists 7.
    const size_t shown = std::min(n, static_cast<size_t>(std::max(0, o.worst)));
    if (shown > 0) std::printf("worst %zu:\n", shown);
    for (size_t r = 0; r < shown; ++r) {
        const Word& w = words[order[r]];
        // The listing shows the display form, while the pictures below are drawn from the device
        // form. This local name hides the font pointer of the same name.
        const std::u32string display = engine::ui::CodePoints::Decode(Quorin::processText(
            w.input, fromZawgyi ? Quorin::TEXT_ZAWGYI : Quorin::TEXT_UNICODE, false, false));
        char head[64];
        std::snprintf(head, sizeof head, "%3zu  %.3f  x%d  ", r + 1, w.score, w.occurrences);
        std::string entry = std::string(head) + w.unicode +
                            "\n     unicode: " + Hex(engine::ui::CodePoints::Decode(w.unicode));
        if (fromZawgyi) entry += "\n     zawgyi:  " + Hex(engine::ui::CodePoints::Decode(w.input));
        entry += "\n     display: " + Hex(display) + "\n";
        std::cout << entry;
        if (!o.pictures.empty()) {
            char name[32];
            // The number is the word's rank in the list, padded so the files sort in the same
            // order: 001.png is the worst word.
            std::snprintf(name, sizeof name, "%03zu.png", r + 1);
            const std::string device = Quorin::processText(w.input, kind, true, false);
            // The word is drawn a second time because the first pass kept only its score.
            const auto picture =
                lorra_fonts::SideBySide(shaped->Draw(w.unicode), ours.Draw(device));
            // A picture that cannot be written is reported and the listing goes on, with its entry
            // still added to words.txt.
            if (!engine::render::ImageCodec::SavePng(picture, o.pictures + "/" + name))
                std::cerr << "lorra-font-check: cannot write " << o.pictures << "/" << name << "\n";
            list << name << "  " << entry;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App cli{"How the app's Myanmar fonts look on a corpus"};
    // Exactly one subcommand must be given, which is why the end of main can take anything but
    // words to mean lines.
    cli.require_subcommand(1);

    WordOptions wo;
    // Both macros must be defined as strings by the build; they are only defaults, which --fonts
    // and --source replace.
    wo.fonts = LORRA_FONT_DIR;
    wo.source = LORRA_SOURCE_FONT;
    CLI::App* words =
        cli.add_subcommand("words", "Each distinct word drawn by the app beside it shaped by "
                                    "HarfBuzz with the source face");
    words->add_option("--corpus", wo.corpus, "Unicode Myanmar text")->required();
    words->add_option("--zawgyi", wo.zawgyi,
                      "the corpus in Zawgyi, line for line: the device form comes from it");
    words->add_option("--fonts", wo.fonts, "folder with lorra-myanmar.ttf")->capture_default_str();
    words->add_option("--source", wo.source, "the face our fonts are made from")
        ->capture_default_str();
    words->add_option("--size", wo.size, "pixel size")
        ->capture_default_str()
        ->check(CLI::Range(8, 200));
    words->add_option("--worst", wo.worst, "worst words to list")->capture_default_str();
    words->add_option("--pictures", wo.pictures,
                      "folder for side-by-side pictures of the worst words (shaped, ours, both)");

    // The options are bound by reference and filled during parsing, so these variables have to
    // outlive the parse call.
    std::string fonts = LORRA_FONT_DIR, corpus;
    int size = 32, show = 10;
    CLI::App* lines = cli.add_subcommand(
        "lines", "Each line in the display font and in the Zawgyi font, pixel for pixel");
    lines->add_option("--fonts", fonts, "folder with lorra-myanmar.ttf and lorra-unicode.ttf")
        ->capture_default_str();
    lines->add_option("--corpus", corpus, "Unicode Myanmar text, one line a sample")->required();
    lines->add_option("--size", size, "pixel size");
    lines->add_option("--show", show, "differing lines to print");
    // Returns from main by itself on --help or a bad command line, so the code after it sees only
    // accepted options.
    CLI11_PARSE(cli, argc, argv);

    if (*words) return CompareWords(wo);
    return CompareFonts(fonts, corpus, size, show);
}
