// lorra-font-check: draws the Unicode lines of a corpus twice, as the app would show them in
// Myanmar (display shaping in device form, with fontMyanmar) and in Zawgyi (the Zawgyi
// conversion, with the Zawgyi font), and counts the lines whose pixels are identical.
//
//   lorra-font-check --fonts build/release/fonts --corpus ../shared/corpus/my-unicode.txt
#include "engine/render/Font.h"
#include "engine/ui/CodePoints.h"
#include "text/Quorin.h"
#include "text/VD_CodeConverter.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

using engine::render::Font;
using engine::render::GlyphAtlas;

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> coverage;
    bool operator==(const Picture&) const = default;
};

// One line, glyph after glyph at its advance, as the text element draws it.
Picture Draw(GlyphAtlas& atlas, const std::u32string& line) {
    float pen = 0;
    int left = 0, right = 0;
    struct Placed {
        const engine::render::Glyph* g;
        int x;
    };
    std::vector<Placed> placed;
    for (char32_t c : line) {
        const auto& g = atlas.Get(c);
        const int x = static_cast<int>(std::lround(pen)) + g.bearingX;
        if (g.present && g.width > 0) {
            placed.push_back({&g, x});
            left = std::min(left, x);
            right = std::max(right, x + g.width);
        }
        pen += g.advance;
    }
    right = std::max(right, static_cast<int>(std::lround(pen)));
    Picture p;
    p.width = right - left;
    p.height = atlas.lineHeight() * 2;
    p.coverage.assign(static_cast<size_t>(p.width) * p.height, 0);
    const int baseline = atlas.ascender() + atlas.lineHeight() / 2;
    const auto& tex = atlas.texture()->pixels();
    for (const Placed& pl : placed)
        for (int y = 0; y < pl.g->height; ++y)
            for (int x = 0; x < pl.g->width; ++x) {
                const int px = pl.x - left + x, py = baseline - pl.g->bearingY + y;
                if (py < 0 || py >= p.height) continue;
                unsigned char& d = p.coverage[static_cast<size_t>(py) * p.width + px];
                const int a = tex.at(pl.g->x + x, pl.g->y + y)[3];
                d = static_cast<unsigned char>(std::min(255, d + a)); // overlapping marks add up
            }
    return p;
}

bool IsMyanmar(const std::string& line) {
    for (char32_t c : engine::ui::CodePoints::Decode(line))
        if (c >= 0x1000 && c <= 0x109F) return true;
    return false;
}

std::string Hex(const std::u32string& s) {
    std::string out;
    char buf[12];
    for (char32_t c : s) {
        std::snprintf(buf, sizeof buf, "%04X ", static_cast<unsigned>(c));
        out += buf;
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Compare the Myanmar display font with the Zawgyi font on a corpus"};
    std::string fonts, corpus;
    int size = 32, show = 10;
    cli.add_option("--fonts", fonts, "folder with lorra-myanmar.ttf and lorra-unicode.ttf")
        ->required();
    cli.add_option("--corpus", corpus, "Unicode Myanmar text, one line a sample")->required();
    cli.add_option("--size", size, "pixel size");
    cli.add_option("--show", show, "differing lines to print");
    CLI11_PARSE(cli, argc, argv);

    std::string error;
    auto myanmar = Font::Load(fonts + "/lorra-myanmar.ttf", error);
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
        if (!IsMyanmar(line)) continue;
        ++lines;
        const std::u32string device = engine::ui::CodePoints::Decode(
            Sorvane::Quorin::processText(line, Sorvane::Quorin::TEXT_UNICODE, true, false));
        const std::u32string zg =
            engine::ui::CodePoints::Decode(VD_CodeConverter::ConvertUnicodeToZawgyi(line));
        if (Draw(m, device) == Draw(z, zg)) {
            ++same;
            continue;
        }
        // Does the display form read back as the same Zawgyi? Then the fonts differ; else the
        // shaping and the converter chose different glyphs.
        const std::string back = Sorvane::Quorin::XP2ZG(
            Sorvane::Quorin::processText(line, Sorvane::Quorin::TEXT_UNICODE, false, false));
        if (back == VD_CodeConverter::ConvertUnicodeToZawgyi(line)) {
            ++sameSequence;
            std::cout << "font differs: " << line << "\n  device: " << Hex(device) << "\n";
        }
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
