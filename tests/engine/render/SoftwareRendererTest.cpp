// The software renderer's scaled pictures: a code-drawn circle keeps smooth (partly covered)
// edges when shrunk and when enlarged, and a part of a texture takes nothing from beside it.
#include "engine/render/SoftwareRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

namespace {

using engine::Rect;
using engine::render::Bitmap;
using engine::render::SoftwareRenderer;
using engine::render::Texture;

// White, its alpha the coverage of a circle of radius 56 in a 128-pixel square.
std::shared_ptr<Texture> Circle() {
    Bitmap b(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const float d = std::hypot(x + 0.5f - 64, y + 0.5f - 64);
            auto* p = b.at(x, y);
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(std::clamp(56.5f - d, 0.f, 1.f) * 255);
        }
    return std::make_shared<Texture>(std::move(b));
}

TEST(SoftwareRendererTest, AScaledCircleKeepsPartlyCoveredEdges) {
    auto circle = Circle();
    for (int size : {23, 40, 61, 300}) {
        SoftwareRenderer r(320, 320);
        r.Clear({0, 0, 0, 1});
        r.DrawTexture(*circle, std::nullopt, Rect{10, 10, float(size), float(size)}, {1, 1, 1, 1});
        const Bitmap& px = r.pixels();
        // Each row through the circle: its outermost lit pixel on the left is partly lit.
        int rows = 0, partial = 0;
        std::set<int> levels; // the grey levels of the middle row's edge
        for (int y = 10; y < 10 + size; ++y) {
            for (int x = 10; x < 10 + size / 2; ++x) {
                const int v = px.at(x, y)[0];
                if (v == 0) continue;
                ++rows;
                if (v < 230) ++partial;
                break;
            }
        }
        const int middle = 10 + size / 2;
        for (int x = 10; x < 10 + size / 2; ++x) {
            const int v = px.at(x, middle)[0];
            if (v > 0 && v < 255) levels.insert(v);
        }
        ASSERT_GT(rows, size / 2) << size;
        EXPECT_GE(partial, rows * 9 / 10) << size << " pixels: the edge is jagged";
        // Enlarged more than twice, the edge ramps over pixels instead of repeating one.
        if (size > 256) {
            EXPECT_GE(levels.size(), 2u) << size;
        }
        // Opaque inside.
        EXPECT_EQ(px.at(10 + size / 2, middle)[0], 255) << size;
    }
}

TEST(SoftwareRendererTest, APartOfATextureScaledTakesNothingFromBesideIt) {
    // Left half red, right half blue: the left half drawn four times wider stays red.
    Bitmap b(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            auto* p = b.at(x, y);
            p[x < 2 ? 0 : 2] = 255;
            p[3] = 255;
        }
    Texture texture(std::move(b));
    SoftwareRenderer r(40, 20);
    r.Clear({0, 0, 0, 1});
    r.DrawTexture(texture, Rect{0, 0, 2, 2}, Rect{0, 0, 32, 16}, {1, 1, 1, 1});
    for (int x = 0; x < 32; ++x) {
        EXPECT_EQ(r.pixels().at(x, 8)[0], 255) << x;
        EXPECT_EQ(r.pixels().at(x, 8)[2], 0) << x;
    }
}

} // namespace
