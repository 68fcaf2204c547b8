/*
 * Keeps pictures and data texts as files whose name is a number decoded from the address plus an
 * extension, so the picture and the text of one address lie side by side. A picture is encoded on
 * the caller's thread and written by a worker task; checking, reading and deleting go straight to
 * the file system. HasCachedImage applies the limits on size and age, while GetImageFromCache
 * reads whatever file is there, so a caller that cares about age asks the first before the second.
 * The tracking methods share strCachedCollection and work beside the engagement file in the same
 * folder.
 */
#include "client/VD_CacheManager.h"

#include "client/UrlShortener.h"
#include "client/VD_Config.h"
#include "engine/core/Application.h"
#include "engine/render/ImageCodec.h"
#include "engine/storage/Files.h"
#include "engine/tasks/TaskPool.h"
#include "profile/VD_Profile.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <system_error>

namespace fs = std::filesystem;

namespace {

fs::path folder() {
    return fs::path(engine::Application::persistentDataPath());
}

fs::path fileFor(std::string_view url, std::string_view extension) {
    return folder() / (VD_CacheManager::Key(url) + std::string(extension));
}

// A worker-thread write; a failed one is dropped, the next display downloads again.
void writeLater(fs::path path, std::string bytes) {
    // The path is read here first, since the task below takes it over. Testing the release flag
    // before the call spares building a text that Log would discard.
    if (!VD_Config::bReleaseVersion) VD_Config::Log("Saving to file : " + path.string());
    // The task owns both values, so the caller may return at once. Until the task has run, a check
    // for the file still sees the earlier state.
    engine::Tasks::Run([path = std::move(path), bytes = std::move(bytes)] {
        engine::Files::ReplaceAtomically(path, bytes);
    });
}

} // namespace

std::string VD_CacheManager::Key(std::string_view url) {
    return std::to_string(UrlShortener::Decode(url));
}

std::string VD_CacheManager::fileName() {
    return (folder() / "engagements-caches.data").string();
}

std::string VD_CacheManager::GetApplicationPath() {
    return engine::Application::persistentDataPath();
}

bool VD_CacheManager::IsFileExist(const fs::path& filePath) {
    // The error_code form makes a failing lookup read as no file instead of throwing. A folder of
    // that name gives false too.
    std::error_code ec;
    return fs::is_regular_file(filePath, ec);
}

void VD_CacheManager::AddImageToCache(std::string_view url, const Picture& texture) {
    SaveTextureToFile(texture, url);
}

void VD_CacheManager::SaveTextureToFile(const Picture& texture, std::string_view url) {
    if (!texture) return;
    auto png = engine::render::ImageCodec::EncodePng(texture->pixels());
    // With nothing encoded no write is queued, and a file already stored for the address stays as
    // it is.
    if (png.empty()) return;
    writeLater(fileFor(url, ".png"), std::string(png.begin(), png.end()));
}

std::string VD_CacheManager::GetLocalURL(std::string_view url) {
    return fileFor(url, ".png").string();
}

bool VD_CacheManager::HasCachedImage(std::string_view url) {
    fs::path path = fileFor(url, ".png");
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    uintmax_t size = fs::file_size(path, ec);
    // Tested before the size is used: on failure file_size returns the largest value, which would
    // pass for a big picture.
    if (ec) return false;
    // A file of 1000 bytes is deleted, one of 1001 is kept.
    if (size <= MinPictureBytes) {
        fs::remove(path, ec);
        return false;
    }
    auto written = fs::last_write_time(path, ec);
    if (ec) return false;
    auto age = std::chrono::file_clock::now() - written;
    // Hours with a fraction: 90 minutes give 1.5. An age of exactly 150 hours still counts as
    // valid, and so does a write time in the future, whose age is negative.
    double hours = std::chrono::duration<double, std::ratio<3600>>(age).count();
    return hours <= MaxPictureAgeHours;
}

VD_CacheManager::Picture VD_CacheManager::GetImageFromCache(std::string_view url) {
    fs::path path = fileFor(url, ".png");
    if (!VD_Config::bReleaseVersion) VD_Config::Log("Getting image from cache : " + path.string());
    auto bytes = engine::Files::ReadAll(path);
    if (!bytes) {
        if (!VD_Config::bReleaseVersion)
            VD_Config::Log("Requested file not existed : " + path.string());
        return nullptr;
    }
    std::string error;
    auto bitmap = engine::render::ImageCodec::Decode(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()), error);
    if (!bitmap) return nullptr; // a broken file reads as missing
    return std::make_shared<engine::render::Texture>(std::move(*bitmap));
}

VD_CacheManager::Picture VD_CacheManager::ScaleTexture(const Picture& source, int targetWidth,
                                                       int targetHeight) {
    if (!source || source->pixels().empty() || targetWidth <= 0 || targetHeight <= 0)
        return nullptr;
    const auto& src = source->pixels();
    engine::render::Bitmap out(targetWidth, targetHeight);
    // Multiplied as size_t, because a product such as 50000 x 50000 does not fit an int.
    const size_t count = static_cast<size_t>(targetWidth) * static_cast<size_t>(targetHeight);
    for (size_t i = 0; i < count; ++i) {
        const int x = static_cast<int>(i % static_cast<size_t>(targetWidth));
        const int y = static_cast<int>(i / static_cast<size_t>(targetWidth));
        // Texel centres at half steps; edges clamp.
        const double u = static_cast<double>(x) / targetWidth * src.width - 0.5;
        const double v = static_cast<double>(y) / targetHeight * src.height - 0.5;
        // Scaling a width of 2 to 4 gives u = -0.5, 0, 0.5 and 1 for x = 0 to 3: column 0 twice,
        // an even mix of both columns, then column 1. Floor is needed for the negative value: a
        // plain cast would turn -0.5 into 0 and leave a negative weight.
        const int x0 = static_cast<int>(std::floor(u)), y0 = static_cast<int>(std::floor(v));
        const double fx = u - x0, fy = v - y0;
        auto texel = [&](int tx, int ty) {
            return src.at(std::clamp(tx, 0, src.width - 1), std::clamp(ty, 0, src.height - 1));
        };
        const std::uint8_t* a = texel(x0, y0);
        const std::uint8_t* b = texel(x0 + 1, y0);
        const std::uint8_t* c = texel(x0, y0 + 1);
        const std::uint8_t* d = texel(x0 + 1, y0 + 1);
        std::uint8_t* o = out.at(x, y);
        // fx and fy lie between 0 and 1, so each blend stays within the range of its four source
        // bytes and the rounded value fits a byte again.
        for (int k = 0; k < 4; ++k) {
            double top = a[k] + (b[k] - a[k]) * fx;
            double bottom = c[k] + (d[k] - c[k]) * fx;
            o[k] = static_cast<std::uint8_t>(std::lround(top + (bottom - top) * fy));
        }
    }
    return std::make_shared<engine::render::Texture>(std::move(out));
}

void VD_CacheManager::DestroyCachedImage(std::string_view url) {
    if (!HasCachedImage(url)) return;
    std::error_code ec;
    fs::remove(fileFor(url, ".png"), ec);
}

void VD_CacheManager::ClearCachedImages() {
    std::error_code ec;
    // If the folder cannot be opened, the error_code form yields an empty range and the loop does
    // nothing.
    for (const auto& entry : fs::directory_iterator(folder(), ec))
        if (entry.is_regular_file(ec) && entry.path().extension() == ".png")
            fs::remove(entry.path(), ec);
}

void VD_CacheManager::ClearAllCaches() {
    std::error_code ec;
    fs::path dir = folder();
    if (!fs::is_directory(dir, ec)) return;
    // Unlike ClearCachedImages this takes regular files of whatever extension, the engagement file
    // included. Subfolders stay, since the loop does not descend into them.
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.is_regular_file(ec)) fs::remove(entry.path(), ec);
}

bool VD_CacheManager::HasDataExist(std::string_view url) {
    return IsFileExist(fileFor(url, ".data"));
}

void VD_CacheManager::SaveDataToFile(std::string_view url, std::string_view data) {
    // Runs on the calling thread, unlike the overload with an extension, so after a successful
    // write the next read finds the new text.
    engine::Files::ReplaceAtomically(fileFor(url, ".data"), data);
}

std::string VD_CacheManager::LoadDataFromFile(std::string_view url) {
    fs::path path = fileFor(url, ".data");
    auto text = engine::Files::ReadAll(path);
    // A missing file and an empty one both come back as an empty text; HasDataExist tells them
    // apart.
    if (!text) {
        if (!VD_Config::bReleaseVersion)
            VD_Config::Log("Requested file not existed : " + path.string());
        return "";
    }
    return std::move(*text);
}

void VD_CacheManager::SaveDataToFile(std::string_view url, std::string_view extension,
                                     std::string bytes) {
    writeLater(fileFor(url, extension), std::move(bytes));
}

void VD_CacheManager::CacheEngagementTracking() {
    engine::Files::AppendLine(fileName(), strCachedCollection + ",");
}

int VD_CacheManager::CallBackCheckInternet(const engine::HttpResult& result) {
    if (result.hasError()) return 0;
    // The records are read and then the file is emptied; where they go is not settled yet.
    auto text = engine::Files::ReadAll(fileName());
    (void)text;
    engine::Files::ReplaceAtomically(fileName(), "");
    return 0;
}

void VD_CacheManager::CacheInstallTracking() {
    VD_Profile::InstallCaches(strCachedCollection);
}

int VD_CacheManager::CallBackInstallSync(const engine::HttpResult& result) {
    // Only the first successful report marks the profile and clears the stored install record; a
    // failed one leaves the record in place.
    if (!result.hasError() && !VD_Profile::Installed()) {
        VD_Profile::Installed(true);
        VD_Profile::InstallCaches("");
    }
    return 0;
}

void VD_CacheManager::ClearData() {
    engine::Files::ReplaceAtomically(fileName(), "");
}
