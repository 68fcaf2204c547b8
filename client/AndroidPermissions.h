/*
 * Holds the permission names, group names and status numbers exchanged with the Android side. The
 * code has no state: the nested structs serve as namespaces for constants, and the enums give
 * names to raw integers. Two different status scales are in use, so a number must be read with the
 * enum that belongs to the call it came from. The strings and numbers have to match Android's
 * exactly, because no translation happens here.
 */
#pragma once
// Android permission names, groups and status codes as the Android side uses them.

#include <cstdint>
#include <string_view>

// The two enums agree on 0 for granted but not on -1: in a status answer it means that the
// platform has no support, in a permission reply it means denied. Casting a raw number to the
// wrong one compiles and gives a wrong meaning.
struct AndroidPermissions {
    // What "GetPermissionStatus" answers.
    enum class StatusResponse : int32_t {
        PLATFORM_NOT_SUPPORTED = -1,
        // Granted is zero, so a test for truth would read it backwards; compare with the named
        // value.
        PERMISSION_RESPONSE_GRANTED = 0,
        // Not granted; tell the user why before asking again.
        PERMISSION_RESPONSE_PROVIDE_RATIONALE = 1,
        // Not granted; may be asked.
        PERMISSION_RESPONSE_CAN_REQUEST = 2,
    };

    // The status inside a permission reply message.
    enum class NativeAndroidPermissionStatus : int32_t {
        // These two values are the ones Android's PackageManager uses for granted and denied. A
        // raw status is cast straight to this enum, so renumbering them would break that reading.
        PERMISSION_GRANTED = 0,
        PERMISSION_DENIED = -1,
    };

    // Full names as Android knows them. An app must also declare a permission in its manifest
    // before it can be granted. Each view covers a string literal, so it stays valid for the whole
    // run and its text ends in a null character.
    struct Permissions {
        static constexpr std::string_view GET_ACCOUNTS = "android.permission.GET_ACCOUNTS";
        static constexpr std::string_view READ_EXTERNAL_STORAGE =
            "android.permission.READ_EXTERNAL_STORAGE";
        static constexpr std::string_view WRITE_EXTERNAL_STORAGE =
            "android.permission.WRITE_EXTERNAL_STORAGE";
        static constexpr std::string_view READ_CONTACTS = "android.permission.READ_CONTACTS";
        // Approximate location; the next constant is the precise one. They are separate
        // permissions with separate answers.
        static constexpr std::string_view ACCESS_COARSE_LOCATION =
            "android.permission.ACCESS_COARSE_LOCATION";
        static constexpr std::string_view ACCESS_FINE_LOCATION =
            "android.permission.ACCESS_FINE_LOCATION";
        // Android grants this one, ACCESS_WIFI_STATE and INTERNET at install time, without asking
        // the user.
        static constexpr std::string_view ACCESS_NETWORK_STATE =
            "android.permission.ACCESS_NETWORK_STATE";
        static constexpr std::string_view ACCESS_WIFI_STATE =
            "android.permission.ACCESS_WIFI_STATE";
        static constexpr std::string_view CAMERA = "android.permission.CAMERA";
        static constexpr std::string_view GET_TASKS = "android.permission.GET_TASKS";
        static constexpr std::string_view INTERNET = "android.permission.INTERNET";
        static constexpr std::string_view READ_PHONE_STATE = "android.permission.READ_PHONE_STATE";
        static constexpr std::string_view CALL_PHONE = "android.permission.CALL_PHONE";
        static constexpr std::string_view SEND_SMS = "android.permission.SEND_SMS";
        static constexpr std::string_view READ_SMS = "android.permission.READ_SMS";
        static constexpr std::string_view RECEIVE_SMS = "android.permission.RECEIVE_SMS";
    };

    // Group names have the prefix "android.permission-group." and are not permissions themselves.
    // CAMERA exists in both structs with different text, so the struct's name decides which of the
    // two is meant.
    struct PermissionGroups {
        static constexpr std::string_view CALENDAR = "android.permission-group.CALENDAR";
        static constexpr std::string_view CAMERA = "android.permission-group.CAMERA";
        static constexpr std::string_view CONTACTS = "android.permission-group.CONTACTS";
        static constexpr std::string_view LOCATION = "android.permission-group.LOCATION";
        static constexpr std::string_view MICROPHONE = "android.permission-group.MICROPHONE";
        static constexpr std::string_view PHONE = "android.permission-group.PHONE";
        static constexpr std::string_view SENSORS = "android.permission-group.SENSORS";
        static constexpr std::string_view SMS = "android.permission-group.SMS";
        static constexpr std::string_view STORAGE = "android.permission-group.STORAGE";
    };
};
