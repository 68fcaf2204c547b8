#pragma once
// Downloaded pictures and small data texts kept as files directly in the persistent data
// folder, named by the cache key of their address. A picture stays valid for 150 hours; one of
// 1000 bytes or less is a broken download and is deleted when checked. Writes are atomic
// replaces (a crash leaves the old file or the new one); the picture and byte writers run on a
// worker thread, unawaited.

#include "engine/net/HttpResult.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

class VD_CacheManager {
public:
    static constexpr double MaxPictureAgeHours = 150.0;
    static constexpr uintmax_t MinPictureBytes = 1000;

    float scale = 1.0f; // reserved

    // The engagement file path, and the pending engagement or install record.
    static std::string fileName();
    static inline std::string strCachedCollection;

    using Picture = std::shared_ptr<engine::render::Texture>;

    // Pictures: encoded as PNG on the calling thread, written on a worker.
    static void AddImageToCache(std::string_view url, const Picture& texture);
    static void SaveTextureToFile(const Picture& texture, std::string_view url);
    static bool HasCachedImage(std::string_view url);
    static std::string GetLocalURL(std::string_view url);
    // A new picture decoded from the file; none when it is missing or no picture.
    static Picture GetImageFromCache(std::string_view url);
    // A new picture of the target size, each pixel sampled bilinearly from the source at
    // (x / targetWidth, y / targetHeight).
    static Picture ScaleTexture(const Picture& source, int targetWidth, int targetHeight);
    static void DestroyCachedImage(std::string_view url);
    static void ClearCachedImages();
    static void ClearAllCaches();

    // Data texts and bytes.
    static bool HasDataExist(std::string_view url);
    static void SaveDataToFile(std::string_view url, std::string_view data);
    static std::string LoadDataFromFile(std::string_view url);
    static void SaveDataToFile(std::string_view url, std::string_view extension, std::string bytes);

    static bool IsFileExist(const std::filesystem::path& filePath);
    static std::string GetApplicationPath();
    // Decimal cache key of an address (with "-" when negative).
    static std::string Key(std::string_view url);

    // Reserved engagement and install tracking (nothing in the app calls them).
    static void CacheEngagementTracking();
    // Completion functions of a connection check and of an install report.
    static int CallBackCheckInternet(const engine::HttpResult& result);
    static void CacheInstallTracking();
    static int CallBackInstallSync(const engine::HttpResult& result);
    static void ClearData();
    static void SyncAllAnalytics() {}
};
