#pragma once
// One permission's answer in a reply from the Android side.

#include "client/AndroidPermissions.h"

#include <cstdint>
#include <string>

struct AndroidPermissionRequestResult {
    std::string Permission;
    int32_t RawStatus = 0; // 0 granted, -1 denied
    AndroidPermissions::NativeAndroidPermissionStatus Status() const {
        return static_cast<AndroidPermissions::NativeAndroidPermissionStatus>(RawStatus);
    }
    // Denied, and the system no longer shows a rationale: the user chose not to be asked again.
    bool NeverAskAgain = false;
};
