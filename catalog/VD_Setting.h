#pragma once
// A settings file of the server (the global settings), read like a configuration file and
// fetched from its own path.

#include "catalog/VD_Configuration.h"

#include <string_view>

class VD_Setting : public VD_Configuration {
public:
    using VD_Configuration::VD_Configuration;

    // GET "/settings" with "slug"; without a callback, callBackInfo keeps the content.
    static void GetSettings(std::string_view slug, Callback callbackFunction);
};
