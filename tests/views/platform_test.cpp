// Launch at login (XDG autostart entry), the window options, the start
// locale, and the images every screen names.
#include <gtest/gtest.h>

#include "views_fixture.hpp"
#include <glib.h>

#include <filesystem>
#include <fstream>

#include "orvex/views/asset_locator.hpp"
#include "orvex/views/entry_sequence.hpp"
#include "orvex/views/launch_at_login.hpp"
#include "orvex/views/window_util.hpp"
#include "temp_dir.hpp"

namespace orvex::testing {
namespace {
namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The display name and an executable path containing a space are set up, with an autostart folder
// that does not exist yet. Enabling creates that folder and an entry named after the display name
// plus ".desktop". The Exec value comes back wrapped in double quotes because of the space.
TEST(LaunchAtLoginTest, EnableWritesAnAutostartEntryAndDisableRemovesIt) {
  TempDir dir;
  XdgLaunchAtLogin launch;
  launch.setup("ORVEX S5 Proxy", "/opt/orvex dir/bin/proxy-shell", fs::path(dir.path()) / "autostart");
  EXPECT_FALSE(launch.isEnabled());
  launch.enable();
  ASSERT_TRUE(fs::exists(launch.entryPath()));
  EXPECT_EQ(launch.entryPath().filename(), "ORVEX S5 Proxy.desktop");
  EXPECT_TRUE(launch.isEnabled());

  // The entry is read back with GLib's key-file parser, so Exec and Type are checked as a
  // desktop-entry reader would see them; g_autoptr and g_autofree release the file and strings at
  // scope exit.
  g_autoptr(GKeyFile) file = g_key_file_new();
  ASSERT_TRUE(g_key_file_load_from_file(file, launch.entryPath().c_str(), G_KEY_FILE_NONE, nullptr));
  g_autofree char* exec = g_key_file_get_string(file, "Desktop Entry", "Exec", nullptr);
  EXPECT_STREQ(exec, "\"/opt/orvex dir/bin/proxy-shell\"");
  g_autofree char* type = g_key_file_get_string(file, "Desktop Entry", "Type", nullptr);
  EXPECT_STREQ(type, "Application");

  launch.disable();
  EXPECT_FALSE(fs::exists(launch.entryPath()));
  EXPECT_FALSE(launch.isEnabled());
  // Removes the autostart folder that enable created inside the temporary directory.
  fs::remove_all(fs::path(dir.path()) / "autostart");
}

// An entry file that exists but is switched off by either key must still count as disabled. A file
// that is not a desktop entry at all counts as disabled too.
TEST(LaunchAtLoginTest, SwitchedOffEntriesCountAsDisabled) {
  TempDir dir;
  XdgLaunchAtLogin launch;
  launch.setup("app", "/bin/true", dir.path());
  for (const char* line : {"Hidden=true", "X-GNOME-Autostart-enabled=false"}) {
    SCOPED_TRACE(line);
    // The unnamed ofstream truncates the file and is closed at the end of this statement, so
    // isEnabled reads the complete new content. Each pass therefore tests one switch-off line
    // alone.
    std::ofstream(launch.entryPath()) << "[Desktop Entry]\nType=Application\nExec=/bin/true\n" << line << "\n";
    EXPECT_FALSE(launch.isEnabled());
  }
  std::ofstream(launch.entryPath()) << "not a desktop entry";
  EXPECT_FALSE(launch.isEnabled());
}

TEST(LaunchAtLoginTest, ExecQuotingEscapesReservedCharacters) {
  EXPECT_EQ(XdgLaunchAtLogin::quoteExec("/a b/c"), "\"/a b/c\"");
  EXPECT_EQ(XdgLaunchAtLogin::quoteExec("/x\"$`\\y"), "\"/x\\\"\\$\\`\\\\y\"");
}

// Without setup there is no entry to write or remove, so both calls report false and the state
// reads as disabled.
TEST(LaunchAtLoginTest, NothingHappensBeforeSetUp) {
  XdgLaunchAtLogin launch;
  EXPECT_FALSE(launch.writeEntry());
  EXPECT_FALSE(launch.removeEntry());
  EXPECT_FALSE(launch.isEnabled());
}

// A fake window manager that keeps the last options and logs each call's name in order. It runs
// the applied callback at once, so setWindowSize's continuation finishes before the call returns.
class RecordingWindowManager final : public WindowManager {
 public:
  void waitUntilReadyToShow(const WindowOptions& options, std::function<void()> applied) override {
    this->options = options;
    calls.push_back("apply");
    applied();
  }
  void show() override { calls.push_back("show"); }
  void focus() override { calls.push_back("focus"); }
  WindowOptions options;
  std::vector<std::string> calls;
};

// The main size is applied once as both size and minimum, then the window is shown and then
// focused, in that order.
TEST(WindowUtilTest, MainSizeIsAppliedCentredAsMinimumThenShownAndFocused) {
  RecordingWindowManager manager;
  bool done = false;
  WindowUtil::setWindowSize(&manager, WindowUtil::mainSize, [&] { done = true; });
  EXPECT_TRUE(done);
  EXPECT_EQ(manager.calls, (std::vector<std::string>{"apply", "show", "focus"}));
  EXPECT_EQ(manager.options.size, (LogicalSize{1200, 640}));
  EXPECT_EQ(manager.options.minimumSize, (LogicalSize{1200, 640}));
  EXPECT_TRUE(manager.options.center);
  EXPECT_TRUE(manager.options.transparentBackground);
  EXPECT_FALSE(manager.options.skipTaskbar);
  EXPECT_EQ(manager.options.title, "");
  EXPECT_EQ(manager.options.titleBarStyle, TitleBarStyle::Normal);
  EXPECT_EQ(WindowUtil::loginSize, (LogicalSize{400, 354}));
}

// No stored model falls back to English with an empty country. A stored model gives its own
// language and country. A model with an empty language code also falls back to "en", whatever
// country it carries.
TEST(StartLocaleTest, StoredLanguageOrEnglish) {
  EXPECT_EQ(startLocaleFrom(std::nullopt), (Locale{"en", ""}));
  SettingLanguageModel vi{"Tiếng Việt", "vi", "", false};
  EXPECT_EQ(startLocaleFrom(vi), (Locale{"vi", ""}));
  SettingLanguageModel zh{"繁體中文", "zh", "tw", false};
  EXPECT_EQ(startLocaleFrom(zh), (Locale{"zh", "tw"}));
  SettingLanguageModel broken{"", "", "tw", false};
  EXPECT_EQ(startLocaleFrom(broken).languageCode, "en");
}

// Every name listed must exist as images/<name>.png and decode. A missing file must make loadImage
// report failure rather than return an empty image.
TEST(AssetsTest, EveryNamedImageIsRenderedAndReadable) {
  // Loading wraps GdkPixbufs, which needs gtkmm set up even when this case runs alone.
  ASSERT_TRUE(orvex::testing::initGtkOnce()) << "no display";
  ASSERT_TRUE(assetsDir()) << "assets not found beside the test executable";
  const char* names[] = {"ispProxyIconBlue", "ispProxyIconGray", "settingIconBlue", "settingIconGray",
                         "apiProxyIconBlue", "apiProxyIconGray", "head_image", "up_blue", "down_gray",
                         "language", "ispLeftLogoIcon", "leftFeedback", "leftPartner", "leftReferral",
                         "leftNeedHelp", "PortForwardList_close", "PortForwardList_logo", "hide_password",
                         "show_password", "personalCenter_account", "personalCenter_email",
                         "personalCenter_logoutNormal", "personalCenter_logoutHover", "arrows_right"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const std::string asset = std::string("images/") + name + ".png";
    EXPECT_TRUE(fs::exists(assetPath(asset)));
    EXPECT_TRUE(loadImage(asset));
  }
  EXPECT_FALSE(loadImage("images/no_such_image.png"));
}

// The executable sits at prefix/bin/app. Candidates are created from the lowest priority up, so
// each new one must take over from the one before. A folder counts only once it has an images
// subfolder. The override is returned as given, without normalising.
TEST(AssetsTest, LocatorPrefersOverrideThenExecutableFolderThenInstallThenBuildTree) {
  TempDir dir;
  const fs::path root = dir.path();
  const fs::path exe = root / "prefix/bin/app";
  fs::create_directories(exe.parent_path());
  EXPECT_FALSE(locateAssetsDir(exe, ""));

  fs::create_directories(root / "assets/images");  // build tree: an ancestor
  EXPECT_EQ(locateAssetsDir(exe, "").value(), (root / "assets").lexically_normal());
  fs::create_directories(root / "prefix/share/orvex-s5-proxy/assets/images");
  EXPECT_EQ(locateAssetsDir(exe, "").value(), (root / "prefix/share/orvex-s5-proxy/assets").lexically_normal());
  fs::create_directories(root / "prefix/bin/assets/images");
  EXPECT_EQ(locateAssetsDir(exe, "").value(), (root / "prefix/bin/assets").lexically_normal());
  fs::create_directories(root / "custom/images");
  EXPECT_EQ(locateAssetsDir(exe, (root / "custom").string()).value(), root / "custom");
  // Empties the temporary root so nothing created here outlives the case.
  for (const auto& entry : fs::directory_iterator(root)) fs::remove_all(entry.path());
}

}  // namespace
}  // namespace orvex::testing
