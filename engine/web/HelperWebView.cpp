/*
 * Starts a browser helper as a child process and exchanges newline-ended JSON with it over a
 * socket pair, the child using its end as stdin and stdout. Commands are written at once; incoming
 * bytes gather in a buffer, are cut into lines and become events, queued until the owner polls for
 * them. A lost helper shows up as a failed write, the end of the stream or a collected exit
 * status, and whichever is noticed first queues the one Failed event, behind the lines already
 * read. A dead instance stays dead, so a new view needs a new one.
 */
#include "engine/web/HelperWebView.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SystemError.h"
#include "engine/web/helper/HelperEvents.h"
#include "engine/web/helper/HelperProtocol.h"

#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

extern char** environ;

namespace engine {

namespace {

using nlohmann::json;

// Empty means the default path. Being a function's own static, it is built on first use, even from
// another static's initialiser.
std::string& ConfiguredPath() {
    static std::string path;
    return path;
}

// Takes a raw wait status: on Linux, 256 reads "exit status 1" and 9 reads "signal 9".
std::string Describe(int status) {
    if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

} // namespace

void HelperWebView::SetHelperPath(std::string path) {
    ConfiguredPath() = std::move(path);
}

std::string HelperWebView::HelperPath() {
    if (!ConfiguredPath().empty()) return ConfiguredPath();
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "lorra-webview";
    // readlink writes no terminating zero, so the length has to come from n.
    std::string dir(self, static_cast<size_t>(n));
    // For "/opt/game/app" the last slash is at 9, so the ten characters "/opt/game/" are kept and
    // the helper's name follows.
    return dir.substr(0, dir.rfind('/') + 1) + "lorra-webview";
}

HelperWebView::HelperWebView() = default;

HelperWebView::~HelperWebView() {
    Close();
}

void HelperWebView::Open(const WebViewOptions& options) {
    int pair[2];
    // Close-on-exec keeps both original descriptors out of the child; the copies that dup2 makes
    // on 0 and 1 don't carry the flag and survive.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        Died(std::string("Could not connect to the web view helper: ") + SystemReason(errno));
        return;
    }
    const std::string path = HelperPath();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pair[1], 0);
    posix_spawn_file_actions_adddup2(&actions, pair[1], 1);
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    // The error is the return value, not errno. PATH is not searched, so a bare name is looked up
    // in the current directory.
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // While we held a copy of the child's end, its exit would never show as an end of stream.
    close(pair[1]);
    if (spawned != 0) {
        close(pair[0]);
        Died("Could not start the web view helper " + path + ": " + SystemReason(spawned));
        return;
    }
    pid_ = pid;
    socket_ = pair[0];
    // Lets Read stop when nothing is waiting instead of stalling the frame. The helper's end keeps
    // its own blocking mode.
    fcntl(socket_, F_SETFL, fcntl(socket_, F_GETFL) | O_NONBLOCK);
    // The helper knows no app: its window takes the name of the one the engine runs for.
    Send(json{{"cmd", webhelper::kOpen},
              {"title", Application::identity().name},
              {"javaScript", options.javaScript},
              {"openWindows", options.openWindows},
              {"x", options.x},
              {"y", options.y},
              {"width", options.width},
              {"height", options.height}}
             .dump());
}

void HelperWebView::Load(const std::string& url) {
    Send(json{{"cmd", webhelper::kLoad}, {"url", url}}.dump());
}

void HelperWebView::RunScript(int scriptId, const std::string& script) {
    // WebView has already stored the script's handler, so a dead view must still answer; the event
    // goes out with the next TakeEvents.
    if (dead_) {
        events_.push_back(
            {WebViewEvent::Kind::ScriptFailed, url_, "The web view has stopped", scriptId});
        return;
    }
    Send(json{{"cmd", webhelper::kScript}, {"id", scriptId}, {"script", script}}.dump());
}

void HelperWebView::SetFrame(int x, int y, int width, int height) {
    Send(json{{"cmd", webhelper::kFrame}, {"x", x}, {"y", y}, {"width", width}, {"height", height}}
             .dump());
}

void HelperWebView::SetVisible(bool visible) {
    Send(json{{"cmd", webhelper::kVisible}, {"visible", visible}}.dump());
}

void HelperWebView::Send(const std::string& line) {
    if (socket_ < 0) return;
    // dump() escapes line breaks inside strings, so this newline is the only one and ends the
    // command.
    const std::string data = line + "\n";
    size_t sent = 0;
    while (sent < data.size()) {
        // Without MSG_NOSIGNAL, writing to a helper that has gone would raise SIGPIPE and by
        // default end the whole program.
        ssize_t n = send(socket_, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
        } else if (n < 0 && errno == EAGAIN) {
            // Commands are small; a full socket means the helper is busy for a moment.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            Read(); // the helper's last words, if any, come before the failure
            Reap(false);
            return;
        }
    }
}

void HelperWebView::Close() {
    if (pid_ > 0 && !dead_) Send(json{{"cmd", webhelper::kClose}}.dump());
    if (socket_ >= 0) close(socket_);
    socket_ = -1;
    if (pid_ > 0) {
        // It quits on the command or on the closed socket; one that hangs is ended.
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        int status = 0;
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        pid_ = 0;
    }
    dead_ = true;
    // Also drops a Failed event that the last Send may have queued, since no event may follow a
    // close.
    events_.clear();
}

std::vector<WebViewEvent> HelperWebView::TakeEvents() {
    Read();
    // A helper whose page processes still hold the socket open gives no end of stream when it
    // dies: its exit is looked for as well.
    int status = 0;
    if (!dead_ && pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_) {
        // The process is now collected, so the id is cleared before Read: Reap must not wait for
        // or kill a number the system may reuse.
        pid_ = 0;
        exitStatus_ = status;
        Read(); // its last lines come before the failure
        Reap(false);
    }
    return std::exchange(events_, {});
}

void HelperWebView::Read() {
    if (socket_ < 0) return;
    char buffer[65536];
    for (;;) {
        ssize_t n = recv(socket_, buffer, sizeof buffer, 0);
        if (n > 0) {
            input_.append(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        // End of the stream: the helper has gone.
        size_t end;
        // Finished lines are queued before Reap adds the failure; a last piece without a newline
        // is not delivered.
        while ((end = input_.find('\n')) != std::string::npos) {
            Line(input_.substr(0, end));
            input_.erase(0, end + 1);
        }
        close(socket_);
        socket_ = -1;
        Reap(true);
        return;
    }
    size_t end;
    // A half-received line stays in input_ until a later call brings its newline.
    while ((end = input_.find('\n')) != std::string::npos) {
        Line(input_.substr(0, end));
        input_.erase(0, end + 1);
    }
}

void HelperWebView::Reap(bool wait) {
    if (dead_) return;
    std::string why = "The web view helper stopped";
    if (pid_ > 0) {
        // Its end of the socket is closed: it is exiting, or hangs and is ended.
        int status = 0;
        pid_t got = waitpid(pid_, &status, WNOHANG);
        // With `wait`, the exit gets about 200 ms (100 tries of 2 ms) before the kill. Without it,
        // a helper still running keeps its pid_, and Close collects it.
        for (int i = 0; wait && got == 0 && i < 100; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            got = waitpid(pid_, &status, WNOHANG);
        }
        if (wait && got == 0) {
            kill(pid_, SIGKILL);
            got = waitpid(pid_, &status, 0);
        }
        if (got == pid_) {
            exitStatus_ = status;
            pid_ = 0;
        }
    }
    if (exitStatus_) why += " (" + Describe(*exitStatus_) + ")";
    Died(why);
}

void HelperWebView::Died(const std::string& why) {
    // Several paths can report the same death; only the first reason is kept.
    if (dead_) return;
    dead_ = true;
    events_.push_back({WebViewEvent::Kind::Failed, url_, why, 0});
}

void HelperWebView::Line(const std::string& line) {
    WebViewEvent event;
    if (!webhelper::ReadEvent(line, event)) return;
    // Remembered because failures made on this side carry the address of the last navigation.
    if (event.kind == WebViewEvent::Kind::Navigation) url_ = event.url;
    events_.push_back(std::move(event));
}

} // namespace engine
