#pragma once
// Downloaded pictures and small data texts kept as files directly in the persistent data
// folder, named by the cache key of their address. A picture stays valid for 150 hours; one of
// 1000 bytes or less is a broken download and is deleted when checked. Writes are atomic
// replaces (a crash leaves the old file or the new one); the picture and byte writers run on a
// worker thread, unawaited.

#include <cstdint>
#include <filesystem>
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

    // Pictures. The picture arrives already encoded as PNG: encoding and decoding pictures is
    // the render layer's.
    static void AddImageToCache(std::string_view url, std::string pngBytes);
    static void SaveTextureToFile(std::string pngBytes, std::string_view url);
    static bool HasCachedImage(std::string_view url);
    static std::string GetLocalURL(std::string_view url);
    // The picture file's bytes; "" when it does not exist.
    static std::string GetImageFromCache(std::string_view url);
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
    static int CallBackCheckInternet(bool connected);
    static void CacheInstallTracking();
    static int CallBackInstallSync(bool transportError);
    static void ClearData();
    static void SyncAllAnalytics() {}
};
