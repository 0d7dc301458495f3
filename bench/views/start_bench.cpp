// Cold start to the first drawn frame, and resident memory after sign-in
// and 5 s idle, for proxy-shell (mode "app") and for a minimal gtkmm window
// (mode "minimal") measured the same way. Prints machine-readable lines:
//   first-frame-ns <CLOCK_REALTIME at the first frame>
//   rss-kb <VmRSS after the idle period>
// The caller takes the start time just before exec.
#include <gtk/gtk.h>
#include <gtkmm/application.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "my_application.hpp"

namespace {

// Uses the wall clock rather than a monotonic one so the caller can subtract the start time it
// took in another process before exec.
long long realtimeNs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

// Reads the resident set size in kB from the VmRSS line; std::stol skips the padding after the
// colon and stops at " kB". Returns -1 if the line is not there.
long rssKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

// Depth-first search by widget name through GTK 3 containers; the first match in child order wins.
// Only the child list is freed, not the widgets in it.
GtkWidget* findNamed(GtkWidget* root, const char* name) {
  if (!root) return nullptr;
  if (std::strcmp(gtk_widget_get_name(root), name) == 0) return root;
  if (!GTK_IS_CONTAINER(root)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(root));
  GtkWidget* found = nullptr;
  for (GList* it = children; it && !found; it = it->next) found = findNamed(GTK_WIDGET(it->data), name);
  g_list_free(children);
  return found;
}

// Arms a one-shot 5 s timer that prints the resident memory, then quits the application.
void reportRssAfterIdleAndQuit(GApplication* app) {
  g_timeout_add_seconds_full(G_PRIORITY_DEFAULT, 5, [](gpointer data) -> gboolean {
    std::printf("rss-kb %ld\n", rssKb());
    std::fflush(stdout);
    g_application_quit(G_APPLICATION(data));
    return G_SOURCE_REMOVE;
  }, app, nullptr);
}

// The baseline: a bare window of the same default size. The draw handler runs after the default
// one, and `reported` limits the output to one first-frame line.
int runMinimal(int argc, char** argv) {
  auto app = Gtk::Application::create("com.example.orvex_bench_minimal", Gio::APPLICATION_NON_UNIQUE);
  Gtk::Window window;
  Gtk::Label label("minimal");
  window.add(label);
  window.set_default_size(1280, 720);
  bool reported = false;
  window.signal_draw().connect_notify([&](const Cairo::RefPtr<Cairo::Context>&) {
    if (reported) return;
    reported = true;
    std::printf("first-frame-ns %lld\n", realtimeNs());
    std::fflush(stdout);
    reportRssAfterIdleAndQuit(G_APPLICATION(app->gobj()));
  }, true);
  window.show_all();
  // main passes argc = 1, so only argv[0] reaches GTK and the mode word is not parsed as an option
  // or a file.
  return app->run(window, argc > 2 ? 1 : argc, argv);
}

// State shared by the polling step and the draw handler. It lives on runApp's stack, which
// outlives the main loop.
struct AppRun {
  MyApplication* app;
  bool framed = false;
  bool signingIn = false;
  std::string user;
  std::string password;
};

gboolean onHomeDrawn(GtkWidget*, cairo_t*, gpointer data) {
  auto* run = static_cast<AppRun*>(data);
  if (!run->framed) {
    run->framed = true;
    std::printf("first-frame-ns %lld\n", realtimeNs());
    std::fflush(stdout);
  }
  return FALSE;
}

// Polled every 5 ms as a step machine. It hooks the home page's draw signal, waits for the first
// frame, then either schedules the idle report (no user) or opens the login dialog, fills it,
// clicks, and waits for the account label.
gboolean watchApp(gpointer data) {
  auto* run = static_cast<AppRun*>(data);
  GtkWindow* window = my_application_get_window(run->app);
  GtkWidget* root = window ? GTK_WIDGET(window) : nullptr;
  // Static, so the draw hook is attached once per process.
  static bool drawHooked = false;
  if (!drawHooked) {
    if (GtkWidget* home = findNamed(root, "homePage")) {
      g_signal_connect_after(home, "draw", G_CALLBACK(onHomeDrawn), run);
      drawHooked = true;
    }
    return G_SOURCE_CONTINUE;
  }
  if (!run->framed) return G_SOURCE_CONTINUE;
  if (run->user.empty()) {
    reportRssAfterIdleAndQuit(G_APPLICATION(run->app));
    return G_SOURCE_REMOVE;
  }
  if (!run->signingIn) {
    GtkWidget* email = findNamed(root, "loginEmail");
    GtkWidget* password = findNamed(root, "loginPassword");
    GtkWidget* button = findNamed(root, "loginButton");
    if (!email || !password || !button) {
      // The dialog joins the window only when it is opened.
      if (GtkWidget* account = findNamed(root, "accountButton")) gtk_button_clicked(GTK_BUTTON(account));
      return G_SOURCE_CONTINUE;
    }
    gtk_entry_set_text(GTK_ENTRY(email), run->user.c_str());
    gtk_entry_set_text(GTK_ENTRY(password), run->password.c_str());
    gtk_button_clicked(GTK_BUTTON(button));
    run->signingIn = true;
    return G_SOURCE_CONTINUE;
  }
  GtkWidget* account = findNamed(root, "accountText");
  if (account && run->user.rfind(gtk_label_get_text(GTK_LABEL(account)), 0) == 0 &&
      std::strlen(gtk_label_get_text(GTK_LABEL(account))) > 0 &&
      std::strcmp(gtk_label_get_text(GTK_LABEL(account)), "Log In") != 0) {
    std::printf("signed-in-ns %lld\n", realtimeNs());
    reportRssAfterIdleAndQuit(G_APPLICATION(run->app));
    return G_SOURCE_REMOVE;
  }
  return G_SOURCE_CONTINUE;
}

int runApp(int argc, char** argv) {
  AppRun run{my_application_new()};
  // The account to sign in with: ORVEX_BENCH_USER / ORVEX_BENCH_PASSWORD
  // (the bench service accepts any); without one only the start is measured.
  if (const char* user = g_getenv("ORVEX_BENCH_USER")) run.user = user;
  if (const char* password = g_getenv("ORVEX_BENCH_PASSWORD")) run.password = password;
  // `run` stays valid for the timer because g_application_run blocks until the application quits.
  g_timeout_add(5, watchApp, &run);
  char* args[] = {argv[0], nullptr};
  const int status = g_application_run(G_APPLICATION(run.app), 1, args);
  g_object_unref(run.app);
  (void)argc;
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "minimal") return runMinimal(1, argv);
  if (mode == "app") return runApp(argc, argv);
  std::fprintf(stderr, "usage: %s minimal|app\n", argv[0]);
  return 2;
}
