// The desktop web view: a window with a WebKitGTK view, run as a child of the app so that GTK
// never enters the app's process. It reads one JSON command a line on stdin and writes one
// JSON event a line on stdout (see HelperProtocol.h); it quits when told to or when stdin ends.

#include "engine/web/helper/HelperProtocol.h"

#include <gtk/gtk.h>
#include <nlohmann/json.hpp>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <string>

namespace {

using nlohmann::json;

// One instance lives in main, and the window callbacks and the stdin watch get its address. window
// and view are set before any signal is connected, so the callbacks use them without a null check.
// input keeps the bytes read so far that do not yet end in a newline.
struct Helper {
    GtkWidget* window = nullptr;
    WebKitWebView* view = nullptr;
    std::string input;
};

// The dump has no indentation, and JSON escapes a line feed inside a string, so an event always
// stays on one line. Bytes that are not valid UTF-8 are replaced; the default handler would throw.
// The flush is needed because stdout to a pipe is block-buffered, and an event would otherwise
// wait there.
void Emit(const json& event) {
    const std::string line = event.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

// An empty text and an id of 0 are left out of the event, so a reader must treat both members as
// optional.
void Event(const char* kind, const std::string& url, const std::string& text = {}, int id = 0) {
    json e = {{"event", kind}, {"url", url}};
    if (!text.empty()) e["text"] = text;
    if (id) e["id"] = id;
    Emit(e);
}

// WebKit gives null until something has been loaded; the owner then gets an empty url.
std::string Uri(WebKitWebView* view) {
    const char* uri = webkit_web_view_get_uri(view);
    return uri ? uri : "";
}

std::string Title(WebKitWebView* view) {
    const char* title = webkit_web_view_get_title(view);
    return title ? title : "";
}

// A redirect sends a second navigation event with the new address. WebKitGTK ends a failed load
// with FINISHED too, so the owner can see kFailed followed by kLoaded for one page.
void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent load, gpointer) {
    if (load == WEBKIT_LOAD_STARTED || load == WEBKIT_LOAD_REDIRECTED)
        Event(engine::webhelper::kNavigation, Uri(view));
    else if (load == WEBKIT_LOAD_FINISHED)
        Event(engine::webhelper::kLoaded, Uri(view), Title(view));
}

gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer) {
    // A load that another load replaced is no failure of the page.
    if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)) return TRUE;
    // Neither is one the policy below stopped: it was reported already.
    if (g_error_matches(error, WEBKIT_POLICY_ERROR,
                        WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE))
        return TRUE;
    Event(engine::webhelper::kFailed, uri ? uri : "",
          error ? error->message : "The page did not load");
    return TRUE; // no error page of WebKit's own
}

// Returning TRUE marks the error as handled, so load-failed does not report the same failure a
// second time.
gboolean OnTlsErrors(WebKitWebView*, gchar* uri, GTlsCertificate*, GTlsCertificateFlags, gpointer) {
    Event(engine::webhelper::kFailed, uri ? uri : "", "The site's certificate is not trusted");
    return TRUE;
}

// Runs on each change of the title property. A title that became empty goes out as an event
// without a text member.
void OnTitle(WebKitWebView* view, GParamSpec*, gpointer) {
    Event(engine::webhelper::kTitle, Uri(view), Title(view));
}

// Returning FALSE leaves the decision to WebKit's default handling; TRUE means it was made here.
// Response decisions are not examined. A request for a new window passes through here before
// OnCreate sees it.
gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
        type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
        return FALSE;
    // This cast fits only the two decision types let through above, so the type check has to come
    // first.
    auto* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const std::string address = uri ? uri : "";
    if (engine::webhelper::IsWebAddress(address)) return FALSE;
    // The owner hears where the page wanted to go (a sign-in ends on an app address), but
    // nothing of another scheme is loaded.
    webkit_policy_decision_ignore(decision);
    // These two events are the whole report of a stopped load: the policy error that WebKit may
    // raise afterwards is dropped in OnLoadFailed.
    Event(engine::webhelper::kNavigation, address);
    Event(engine::webhelper::kFailed, address, "Only http and https addresses are loaded");
    return TRUE;
}

GtkWidget* OnCreate(WebKitWebView* view, WebKitNavigationAction* action, gpointer) {
    // A window the page opens is shown in this same view.
    webkit_web_view_load_request(view, webkit_navigation_action_get_request(action));
    // Null tells WebKit that no new view was made, so the script that asked for a window gets
    // none. The load started above still goes through OnDecidePolicy.
    return nullptr;
}

// A page's request to close itself is only passed on; the helper keeps running until kClose or the
// end of stdin.
void OnClose(WebKitWebView* view, gpointer) {
    Event(engine::webhelper::kCloseRequested, Uri(view));
}

// Connected to the window, this runs before the key is handed to the focused view, so TRUE keeps
// Escape from the page.
gboolean OnKey(GtkWidget*, GdkEventKey* key, gpointer data) {
    auto* helper = static_cast<Helper*>(data);
    if (key->keyval != GDK_KEY_Escape) return FALSE;
    Event(engine::webhelper::kBackKey, Uri(helper->view));
    return TRUE;
}

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
    // Closing the window is the user leaving the page; the owner decides what closes.
    Event(engine::webhelper::kBackKey, Uri(static_cast<Helper*>(data)->view));
    // TRUE stops GTK from destroying the window, which would leave the pointers in Helper
    // dangling.
    return TRUE;
}

// Ends the evaluation that Command started. The request id travels inside the user data pointer
// itself, so there is nothing to free for it, and it lets the owner match results that arrive
// later or out of order.
void OnScriptDone(GObject* source, GAsyncResult* result, gpointer data) {
    const int id = GPOINTER_TO_INT(data);
    GError* error = nullptr;
    JSCValue* value =
        webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
    const std::string uri = Uri(WEBKIT_WEB_VIEW(source));
    if (!value) {
        Event(engine::webhelper::kScriptFailed, uri, error ? error->message : "The script failed",
              id);
        if (error) g_error_free(error);
        return;
    }
    std::string text;
    // A string is sent as its bare text, undefined by name because JSON has no form for it, and
    // the rest as JSON. So "a" gives a, 3 gives 3 and {n: 1} gives {"n":1}; the string "3" and the
    // number 3 look alike to the owner.
    if (jsc_value_is_string(value)) {
        char* s = jsc_value_to_string(value);
        text = s ? s : "";
        g_free(s);
    } else if (jsc_value_is_undefined(value)) {
        text = "undefined";
    } else {
        char* s = jsc_value_to_json(value, 0);
        text = s ? s : "null";
        g_free(s);
    }
    g_object_unref(value);
    // Built here rather than through Event, which would drop an empty string result or an id of 0.
    Emit({{"event", engine::webhelper::kScriptResult}, {"url", uri}, {"text", text}, {"id", id}});
}

// A width or height that is missing, zero or negative takes the monitor's: {"width": 400} on a
// 1920x1080 monitor gives 400x1080. Without a primary monitor, 720x1280 stands in.
void Place(Helper& h, const json& c) {
    const int w = c.value("width", 0), hgt = c.value("height", 0);
    GdkRectangle area{0, 0, 720, 1280};
    if (GdkMonitor* m = gdk_display_get_primary_monitor(gdk_display_get_default()))
        gdk_monitor_get_geometry(m, &area);
    gtk_window_move(GTK_WINDOW(h.window), c.value("x", 0), c.value("y", 0));
    gtk_window_resize(GTK_WINDOW(h.window), w > 0 ? w : area.width, hgt > 0 ? hgt : area.height);
}

void Command(Helper& h, const std::string& line) {
    // With exceptions off, bad JSON gives a discarded value, which is no object, so the line is
    // skipped without an event. An unknown cmd is ignored in the same way.
    json c = json::parse(line, nullptr, false);
    if (!c.is_object()) return;
    const std::string cmd = c.value("cmd", std::string());
    if (cmd == engine::webhelper::kOpen) {
        // Opening sets up and shows the window but loads nothing; the owner sends kLoad for that.
        gtk_window_set_title(GTK_WINDOW(h.window), c.value("title", std::string()).c_str());
        WebKitSettings* settings = webkit_web_view_get_settings(h.view);
        webkit_settings_set_enable_javascript(settings, c.value("javaScript", true));
        webkit_settings_set_javascript_can_open_windows_automatically(settings,
                                                                      c.value("openWindows", true));
        Place(h, c);
        gtk_widget_show_all(h.window);
    } else if (cmd == engine::webhelper::kLoad) {
        const std::string url = c.value("url", std::string());
        if (engine::webhelper::IsWebAddress(url))
            webkit_web_view_load_uri(h.view, url.c_str());
        else
            Event(engine::webhelper::kFailed, url, "Only http and https addresses are loaded");
    } else if (cmd == engine::webhelper::kScript) {
        const std::string script = c.value("script", std::string());
        // Returns at once; the outcome reaches OnScriptDone from the main loop.
        webkit_web_view_evaluate_javascript(
            h.view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
            OnScriptDone, GINT_TO_POINTER(c.value("id", 0)));
    } else if (cmd == engine::webhelper::kFrame) {
        Place(h, c);
    } else if (cmd == engine::webhelper::kVisible) {
        if (c.value("visible", true))
            gtk_widget_show_all(h.window);
        else
            gtk_widget_hide(h.window);
    } else if (cmd == engine::webhelper::kClose) {
        // This only asks the main loop to end. OnInput still runs the complete lines it has
        // already buffered, and main then tears the window down.
        gtk_main_quit();
    }
}

// A read can end in the middle of a command or bring several. With {"cmd":"clo in one read and
// se"} plus a newline in the next, the first part waits in input and Command runs once, after the
// second.
gboolean OnInput(GIOChannel* channel, GIOCondition condition, gpointer data) {
    auto* h = static_cast<Helper*>(data);
    char buffer[65536];
    gsize got = 0;
    GIOStatus status = G_IO_STATUS_NORMAL;
    if (condition & G_IO_IN)
        status = g_io_channel_read_chars(channel, buffer, sizeof buffer, &got, nullptr);
    h->input.append(buffer, got);
    size_t end;
    while ((end = h->input.find('\n')) != std::string::npos) {
        std::string line = h->input.substr(0, end);
        // The line is taken out before it runs, so each command runs once and input starts at the
        // next one.
        h->input.erase(0, end + 1);
        Command(*h, line);
    }
    // A hang-up can be signalled while the pipe still holds data, so it ends the helper only once
    // a call brings no bytes. A read with nothing ready yet also gives 0 bytes but has no hang-up
    // flag, and the watch stays.
    if (status == G_IO_STATUS_EOF || status == G_IO_STATUS_ERROR ||
        (got == 0 && (condition & (G_IO_HUP | G_IO_ERR)))) {
        // The app is gone: so is its web view.
        gtk_main_quit();
        return FALSE;
    }
    return TRUE;
}

} // namespace

int main(int argc, char** argv) {
    // Unlike gtk_init, this returns when there is no display, so the owner gets a reason on stdout
    // in place of kReady, and exit code 2.
    if (!gtk_init_check(&argc, &argv)) {
        Event(engine::webhelper::kFailed, "", "The web view has no display to show itself on");
        return 2;
    }
    Helper h;
    // Nothing of the pages is kept on disk: every view starts as a fresh, private browser.
    WebKitWebContext* context = webkit_web_context_new_ephemeral();
    h.view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(context));
    // With this policy a bad certificate ends the load and raises the signal that OnTlsErrors
    // handles.
    webkit_website_data_manager_set_tls_errors_policy(
        webkit_web_view_get_website_data_manager(h.view), WEBKIT_TLS_ERRORS_POLICY_FAIL);
    h.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_container_add(GTK_CONTAINER(h.window), GTK_WIDGET(h.view));
    g_signal_connect(h.view, "load-changed", G_CALLBACK(OnLoadChanged), nullptr);
    g_signal_connect(h.view, "load-failed", G_CALLBACK(OnLoadFailed), nullptr);
    g_signal_connect(h.view, "load-failed-with-tls-errors", G_CALLBACK(OnTlsErrors), nullptr);
    g_signal_connect(h.view, "notify::title", G_CALLBACK(OnTitle), nullptr);
    g_signal_connect(h.view, "decide-policy", G_CALLBACK(OnDecidePolicy), nullptr);
    g_signal_connect(h.view, "create", G_CALLBACK(OnCreate), nullptr);
    g_signal_connect(h.view, "close", G_CALLBACK(OnClose), nullptr);
    g_signal_connect(h.window, "key-press-event", G_CALLBACK(OnKey), &h);
    g_signal_connect(h.window, "delete-event", G_CALLBACK(OnDelete), &h);

    GIOChannel* in = g_io_channel_unix_new(0);
    // A null encoding makes the channel pass raw bytes. The default, UTF-8, would have GLib
    // validate the input and fail the read on a bad byte.
    g_io_channel_set_encoding(in, nullptr, nullptr);
    // Without this flag the read in OnInput would wait to fill its 64 KB buffer and freeze the
    // window.
    g_io_channel_set_flags(in, G_IO_FLAG_NONBLOCK, nullptr);
    g_io_add_watch(in, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), OnInput, &h);
    // Sent once the signals and the stdin watch are in place; commands written earlier wait in the
    // pipe until gtk_main runs.
    Emit({{"event", engine::webhelper::kReady}});
    gtk_main();
    // Destroying the window takes the view inside it along; main's own reference to the context is
    // released after that.
    gtk_widget_destroy(h.window);
    g_object_unref(context);
    return 0;
}
