// lorra_venn on the desktop: the start-up scenes that lead to the main scene, or the widget
// gallery.
#include "app/gallery/Gallery.h"
#include "app/look/ShellArt.h"
#include "app/shell/MenuScene.h"
#include "app/songs/SongDemo.h"
#include "app/startup/StartupScenes.h"
#include "app/video/VideoLaunch.h"
#include "client/ClientSettings.h"
#include "client/VD_Connector.h"
#include "engine/backend/DesktopUi.h"
#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpPump.h"
#include "engine/storage/Files.h"
#include "engine/ui/Automation.h"
#include "engine/web/SimulatedWebView.h"
#include "shell/boxes/Box_ParentalGate.h"
#include "shell/state/GlobalVariables.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {
// The fonts are made beside the program: <build>/bin/lorra_venn and <build>/fonts/.
std::string DefaultFontFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const auto beside = exe.parent_path().parent_path() / "fonts";
        if (std::filesystem::exists(beside / "lorra-myanmar.ttf", ec)) return beside.string();
    }
    return LORRA_FONT_DIR;
}

// What the command line asks for.
struct CommandLine {
    engine::ui::DesktopUiOptions options;
    std::string fonts = DefaultFontFolder();
    bool gallery = false;
    std::string settingsFile, dataDir, server, window;
    std::string playSong, lyricsFile, songTitle = "Song";
    std::string playVideo;
    bool simulatedWebView = false;
};

void AddOptions(CLI::App& cli, CommandLine& c) {
    engine::ui::DesktopUiOptions& options = c.options;
    cli.add_option("--script", options.script, "run the steps of a script file");
    cli.add_option("--screenshot", options.screenshot, "save the window as PNG, then quit");
    cli.add_option("--screenshot-at", options.screenshotAt, "seconds before the screenshot");
    cli.add_option("--quit-after", options.quitAfter, "quit after this many seconds")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--width", options.width, "window width of the gallery");
    cli.add_option("--height", options.height, "window height of the gallery");
    cli.add_flag("!--no-idle", options.idle, "draw every frame even when nothing moves");
    cli.add_option("--audio-buffer", options.audioBufferFrames,
                   "frames per sound-device buffer (default 256; larger if the sound breaks up)")
        ->check(CLI::Range(64, 8192));
    cli.add_flag("--gpu", options.gpu, "draw through the GPU renderer");
    cli.add_option("--fonts", c.fonts, "folder of the app's fonts");
    cli.add_flag("--gallery", c.gallery, "show the widget gallery instead of the app");
    cli.add_option("--settings", c.settingsFile, "the client settings file (or LORRA_SETTINGS)");
    cli.add_option("--data-dir", c.dataDir, "folder for the app's data files (or LORRA_DATA_DIR)");
    cli.add_option("--server", c.server,
                   "the platform server's base address, in place of the settings file's two");
    cli.add_option("--window", c.window,
                   "WxH: the screen size the start reads in place of the display's usable area "
                   "(or the settings file's \"window\")")
        ->check([](const std::string& text) {
            int w = 0, h = 0;
            return ClientSettings::ParseWindowSize(text, w, h)
                       ? std::string()
                       : std::string("must be a size WxH, each side from 1 to 16384");
        });
    cli.add_option("--play-song", c.playSong,
                   "show the song screen playing this MP3 file (a demo)");
    cli.add_option("--lyrics", c.lyricsFile, "the timed lyrics of --play-song");
    cli.add_option("--title", c.songTitle, "the title shown with --play-song");
    cli.add_option("--play-video", c.playVideo,
                   "PATH|URL: once the first screen shows, play this video full screen");
    cli.add_flag("--simulated-web-view", c.simulatedWebView,
                 "show web pages (the Facebook dialogs) inside the app, without a browser window");
}

// The steps, conditions and names that scripts find only in the app.
void AddScriptSteps() {
    // A script opens a video as --play-video does: "play-video PATH|URL".
    engine::ui::Automation::AddStep("play-video", [](const std::string& path) {
        std::string error;
        if (path.empty()) return std::string("play-video takes a path or an address");
        return app::VideoLaunch::Open(path, error) ? std::string() : error;
    });
    // "wait-until buttons-take-taps": a tap on a button locks every button out for a moment.
    engine::ui::Automation::AddCondition("buttons-take-taps",
                                         [] { return GlobalVariables::canButtonClick; });
    // Scripts answer the grown-ups' gate as a grown-up would: "tap @gate-answer" taps the key
    // of the digit its question asks for.
    engine::ui::Automation::AddPath("gate-answer", [] {
        Box_ParentalGate* gate = Box_ParentalGate::instance();
        UI_Button* key = gate ? gate->AnswerButton() : nullptr;
        return key ? key->gameObject()->Path() : std::string();
    });
}

// --play-song: the song screen alone, playing a file.
int RunSongDemo(const CommandLine& c) {
    app::ShellArt art;
    std::string error;
    if (!app::ShellArt::Load(c.fonts, LORRA_RESOURCE_DIR, art, error)) {
        std::cerr << "lorra_venn: " << error << std::endl;
        return 1;
    }
    std::string lyrics;
    if (!c.lyricsFile.empty()) {
        std::ifstream in(c.lyricsFile);
        if (!in) {
            std::cerr << "lorra_venn: cannot read " << c.lyricsFile << std::endl;
            return 1;
        }
        std::ostringstream text;
        text << in.rdbuf();
        lyrics = text.str();
    }
    return engine::ui::DesktopUi::Run(c.options, [&](engine::ui::UiSystem& ui) {
        ui.background = app::Colors::Sky;
        auto demo = app::SongDemo::Build(art, c.playSong, lyrics, c.songTitle);
        // A playing song moves the lyrics and the slider: no idle sleep meanwhile.
        ui.AddBusyCheck([player = demo.player] {
            return player && player->filePlayer &&
                   player->filePlayer->playbackState() == engine::PlaybackState::Playing;
        });
        ui.events().AddBackListener([] { engine::Application::Quit(); });
    });
}

// The app: the start-up scenes that lead to the main scene.
int RunApp(CommandLine& c, int argc, char** argv) {
    engine::ui::DesktopUiOptions& options = c.options;
    // The per-build values: VD_Config exists before the first screen.
    std::unique_ptr<ClientSettings> settings;
    try {
        settings = std::make_unique<ClientSettings>(ClientSettings::LoadForStart(argc, argv));
        if (!c.server.empty()) settings->UseServer(c.server);
    } catch (const std::exception& e) {
        std::cerr << "lorra_venn: " << e.what() << std::endl;
        return 1;
    }
    // As a phone app does, the start picks its mode from the screen it finds: here the
    // display's usable area, or the size a tester asks for.
    int startWidth = settings->windowWidth, startHeight = settings->windowHeight;
    if (!c.window.empty()) ClientSettings::ParseWindowSize(c.window, startWidth, startHeight);
    if (startWidth > 0) {
        options.startResolution = engine::DesktopRunner::Options::StartResolution::Given;
        options.givenWidth = startWidth;
        options.givenHeight = startHeight;
    } else {
        options.startResolution = engine::DesktopRunner::Options::StartResolution::UsableDisplay;
    }
    // Fonts, tables and pictures now (a missing one stops the start here); the sounds are
    // decoded while the splash shows the main scene's load.
    auto art = std::make_shared<app::ShellArt>();
    std::string error;
    if (!app::ShellArt::LoadFirst(c.fonts, LORRA_RESOURCE_DIR, *art, error)) {
        std::cerr << "lorra_venn: " << error << std::endl;
        return 1;
    }
    // The platform client's transport, with the limits of the settings file; it outlives the
    // frame loop that polls it.
    engine::HttpClient http(VD_Connector::HttpSettings(*settings));
    return engine::ui::DesktopUi::Run(options, [&](engine::ui::UiSystem& ui) {
        ui.background = app::Colors::Sky;
        engine::PumpEachFrame(ui.loop(), http);
        app::StartupScenes::Register(art, app::StartupScenes::ResourcesTemplate(*settings));
        // On the simulated web view the main scene draws its page.
        app::MenuScene::Register(art, LORRA_RESOURCE_DIR, c.simulatedWebView);
        engine::SceneManager::LoadSceneAsync(app::StartupScenes::PreSplashName);
        if (!c.playVideo.empty()) app::VideoLaunch::OpenWhenReady(ui.loop(), c.playVideo);
        // A playing video changes the picture every frame: no idle sleep meanwhile.
        ui.AddBusyCheck(app::VideoLaunch::Playing);
    });
}

// --gallery: every widget on one screen.
int RunGallery(const CommandLine& c) {
    app::Gallery::Fonts loaded;
    std::string error;
    if (!app::Gallery::LoadFonts(c.fonts, loaded, error)) {
        std::cerr << "lorra_venn: " << error << std::endl;
        return 1;
    }
    return engine::ui::DesktopUi::Run(c.options, [&](engine::ui::UiSystem& ui) {
        ui.background = {0.97f, 0.95f, 0.9f, 1};
        auto gallery = app::Gallery::Build(loaded, std::string(LORRA_RESOURCE_DIR) +
                                                       "/sounds/gallery-tune.mp3");
        // A playing tune moves the time slider: no idle sleep meanwhile.
        ui.AddBusyCheck([player = gallery.player] {
            return player && player->playbackState() == engine::PlaybackState::Playing;
        });
        // The back key closes the gallery.
        ui.events().AddBackListener([] { engine::Application::Quit(); });
    });
}

} // namespace

int main(int argc, char** argv) {
    // A song that reaches the file-size limit fails as on a full disk; nothing else is lost.
    engine::Files::FailWritesPastTheSizeLimit();
    // The engine's folders, window and user agent carry the app's name.
    engine::Application::SetIdentity({.name = "lorra_venn", .envPrefix = "LORRA"});
    CLI::App cli{"lorra_venn: Myanmar letters and songs for children"};
    CommandLine c;
    AddOptions(cli, c);
    CLI11_PARSE(cli, argc, argv);
    AddScriptSteps();
    if (!c.dataDir.empty()) engine::Application::SetPersistentDataPath(c.dataDir);
    if (c.simulatedWebView) engine::SimulatedWebView::Install();
    if (!c.playSong.empty()) return RunSongDemo(c);
    if (!c.gallery) return RunApp(c, argc, argv);
    return RunGallery(c);
}
