#pragma once
// Real MP3 songs of any length for the download tests, made from an encoder's file.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// At least `size` bytes: the frames of the fixture repeated (it has no encoder's info tag), then
// an ID3v1 tag naming `name`, so that songs of different names differ.
inline std::string Mp3Song(const std::string& name, size_t size = 200 * 1024) {
    static const std::string frames = [] {
        const char* root = std::getenv("LORRA_SOURCE_DIR");
        std::ifstream in(std::filesystem::path(root ? root : LORRA_SOURCE_TREE) /
                             "tests/engine/audio/fixtures/steps12.mp3",
                         std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    if (frames.empty()) {
        ADD_FAILURE() << "no MP3 fixture";
        return {};
    }
    std::string bytes;
    while (bytes.size() + 128 < size) bytes += frames;
    std::string tag = "TAG" + name.substr(0, 30);
    tag.resize(128, ' ');
    return bytes + tag;
}
