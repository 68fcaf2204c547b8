#pragma once
// The per-build values of the client configuration, read from a JSON settings file at start:
// identity and keys, the two API base addresses, campaign and Facebook values, switches.
// The keys are named exactly as the fields ("bDevelopment", "serverConfig": {"AppKey"}, ...);
// app/settings/default.json documents them.

#include "client/VD_ConfigValues.h"

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

class ClientSettings : public VD_ConfigValues {
public:
    // A settings file that is missing or malformed; the text names the file and, when the fault
    // lies in one, the field, and never holds a value.
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    bool bReleaseVersion = true;
    std::string SecretCodeEncrypted; // secret: never logged
    // The HTTP client's own limits: the connection time-out, and the abort of a transfer that
    // moves less than one byte a second for this long. An empty CA bundle uses the system's
    // store (Android ships a bundle with the app).
    long httpConnectTimeoutMs = 15000;
    long httpStallSeconds = 60;
    std::string httpCaBundle;
    // The largest reply body held in memory, in megabytes; downloads to a file have no limit.
    long httpMaxReplyMB = 64;
    // Desktop only: the screen size the start-up reads in place of the display's usable area
    // ("window": "WxH"); 0 × 0 when not given.
    int windowWidth = 0, windowHeight = 0;

    // Which plain-HTTP base addresses are accepted. A release build (configured with
    // LORRA_RELEASE, as the release preset is) takes http:// only for a server on this machine
    // (localhost, 127.0.0.0/8, ::1): elsewhere the token and signed headers would cross the
    // network in clear.
    enum class AddressRule { AnyHost, PlainHttpOnlyToLoopback };
    static AddressRule BuildAddressRule();

    // A settings file is a page of text; anything larger is refused unread.
    static constexpr size_t kMaxFileBytes = 1 << 20;

    // Required: "productionHost", "sandboxHost" (base addresses: scheme, host, optional port and
    // path, nothing else), "SecretCodeEncrypted" (a well-formed stored form) and
    // "serverConfig"."AppKey". Every other key may be left out and keeps its default; a key of
    // the wrong kind is an error, an unknown key a warning.
    static ClientSettings Parse(std::string_view text, const std::string& source,
                                AddressRule rule = BuildAddressRule());
    // Reads only a regular file of at most kMaxFileBytes.
    static ClientSettings Load(const std::filesystem::path& file,
                               AddressRule rule = BuildAddressRule());

    // Points both base addresses at `address` (the desktop's --server option), checked as the
    // file's addresses are; Error when it is not one. Facebook addresses on the old sandbox
    // server (the local stand-in) follow.
    void UseServer(const std::string& address, AddressRule rule = BuildAddressRule());
    // "WxH" with both sides from 1 to 16384; false when the text is not such a size.
    static bool ParseWindowSize(std::string_view text, int& width, int& height);

    // What the program reads at start: Load(Locate(FromCommandLine(argc, argv))).
    static ClientSettings LoadForStart(int argc, const char* const* argv);

    // The file to read: the command-line value when given, else $LORRA_SETTINGS, else
    // DefaultFile().
    static std::filesystem::path Locate(std::string_view commandLineValue = {});
    // app/settings/default.json of the source tree the program was built from.
    static std::filesystem::path DefaultFile();
    // The value of "--settings FILE" or "--settings=FILE"; empty when the option is absent.
    static std::string FromCommandLine(int argc, const char* const* argv);
};
