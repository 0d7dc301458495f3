// proxy-shell: the header-bar rule, the application object's command line
// and the window's geometry once the core has applied its options.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "my_application.hpp"
#include "title_style.hpp"

namespace orvex::shell {
namespace {

// One parameterised case: the identity handed to the rule and whether a header bar is expected for
// it.
struct RuleCase {
  DisplayIdentity identity;
  bool headerBar;
};

class TitleStyleTest : public ::testing::TestWithParam<RuleCase> {
 protected:
  void SetUp() override {
    if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
  }
  // Clears the stubbed query with an empty function, so one case's identity does not carry into
  // later tests.
  void TearDown() override { setDisplayIdentityQuery({}); }
};

TEST_P(TitleStyleTest, HeaderBarOnlyForGnomeShellOrNonX11) {
  const RuleCase& c = GetParam();
  EXPECT_EQ(shouldUseHeaderBar(c.identity), c.headerBar);

  // The lambda captures the identity by value, so applyTitleStyle on the new window sees this
  // case's identity rather than the real display's.
  setDisplayIdentityQuery([identity = c.identity](GtkWindow*) { return identity; });
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  applyTitleStyle(GTK_WINDOW(window));
  GtkWidget* titlebar = gtk_window_get_titlebar(GTK_WINDOW(window));
  // The title is checked in both branches: on the header bar when one is expected, and otherwise
  // as the plain window title.
  if (c.headerBar) {
    ASSERT_TRUE(titlebar && GTK_IS_HEADER_BAR(titlebar));
    EXPECT_STREQ(gtk_header_bar_get_title(GTK_HEADER_BAR(titlebar)), "ORVEX S5 Proxy");
    EXPECT_TRUE(gtk_header_bar_get_show_close_button(GTK_HEADER_BAR(titlebar)));
    EXPECT_TRUE(gtk_widget_get_visible(titlebar));
  } else {
    EXPECT_EQ(titlebar, nullptr);
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(window)), "ORVEX S5 Proxy");
  }
  gtk_widget_destroy(window);
}

// Read from the expectations, when the first field is false a header bar is expected whatever the
// name. When it is true, only the exact name "GNOME Shell" gets one, so a trailing space, an empty
// name or another name does not.
INSTANTIATE_TEST_SUITE_P(WindowManagers, TitleStyleTest,
                         ::testing::Values(RuleCase{{true, "GNOME Shell"}, true}, RuleCase{{true, "Xfwm4"}, false},
                                           RuleCase{{true, "GNOME Shell "}, false}, RuleCase{{true, ""}, false},
                                           RuleCase{{false, ""}, true}, RuleCase{{false, "KWin"}, true}));

TEST(MyApplicationTest, RunsWithArgumentsAndKeepsTheWindowAtLeastMainSize) {
  if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
  // A private home so the run neither reads nor writes the user's settings;
  // the service address is a closed loopback port.
  const std::string home = std::filesystem::temp_directory_path() / ("orvex-shell-test-" + std::to_string(getpid()));
  std::filesystem::create_directories(home);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  setenv("ORVEX_SERVICE_API_URL", "http://127.0.0.1:9", 1);
  setenv("ORVEX_RESOURCE_API_URL", "http://127.0.0.1:9", 1);

  MyApplication* app = my_application_new();
  struct Observed {
    MyApplication* app;
    std::vector<std::string> arguments;
    // The timers fill these fields. The struct stays alive on the stack throughout, because
    // g_application_run blocks until the nested timer quits the application.
    int width = 0, height = 0, shrunkWidth = 0, shrunkHeight = 0;
    bool frameBuilt = false;
  } observed{app};

  // Runs once inside g_application_run. It records the start arguments, the window size and
  // whether the window's child container already has children, then requests a 700x400 size.
  g_timeout_add(2500, [](gpointer data) -> gboolean {
    auto* o = static_cast<Observed*>(data);
    for (char** arg = my_application_get_start_arguments(o->app); arg && *arg; ++arg) o->arguments.emplace_back(*arg);
    GtkWindow* window = my_application_get_window(o->app);
    if (window) {
      gtk_window_get_size(window, &o->width, &o->height);
      GtkWidget* child = gtk_bin_get_child(GTK_BIN(window));
      o->frameBuilt = child && GTK_IS_CONTAINER(child) &&
                      g_list_length(gtk_container_get_children(GTK_CONTAINER(child))) > 0;
      gtk_window_resize(window, 700, 400);
    }
    // The nested timer fires once, after the resize request has been handled. It reads the size
    // back and quits the application, which makes g_application_run return.
    g_timeout_add(800, [](gpointer data2) -> gboolean {
      auto* o2 = static_cast<Observed*>(data2);
      if (GtkWindow* w = my_application_get_window(o2->app)) gtk_window_get_size(w, &o2->shrunkWidth, &o2->shrunkHeight);
      g_application_quit(G_APPLICATION(o2->app));
      return G_SOURCE_REMOVE;
    }, o);
    return G_SOURCE_REMOVE;
  }, &observed);

  char program[] = "proxy-shell";
  char first[] = "--demo";
  char second[] = "value";
  char* argv[] = {program, first, second, nullptr};
  // argc is 3 because the null terminator is not counted; the expected start arguments leave out
  // the program name.
  const int status = g_application_run(G_APPLICATION(app), 3, argv);
  g_object_unref(app);

  EXPECT_EQ(status, 0);
  EXPECT_EQ(observed.arguments, (std::vector<std::string>{"--demo", "value"}));
  EXPECT_TRUE(observed.frameBuilt);
  EXPECT_EQ(observed.width, 1200);
  EXPECT_EQ(observed.height, 640);
  // A 700x400 request must not leave the window smaller than 1200x640.
  EXPECT_GE(observed.shrunkWidth, 1200);
  EXPECT_GE(observed.shrunkHeight, 640);
  std::filesystem::remove_all(home);
}

}  // namespace
}  // namespace orvex::shell
