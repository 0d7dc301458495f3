// The port forward list window, driven through its real widgets: opening
// from the page buttons' entry point, every column of every row kind, live
// redraws when the port table changes, per-row and footer actions against
// the scripted engine, the clipboard, and the interface language.
#include <gdk/gdk.h>
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/clipboard.h>

#include "orvex/bridge/port_table.hpp"
#include "orvex/lang/translation_mgr.hpp"
#include "orvex/views/bindings.hpp"
#include "orvex/views/dialog_layer.hpp"
#include "orvex/views/port_forward_list_window.hpp"
#include "views_fixture.hpp"

namespace orvex::testing {
namespace {

// Where `widget` starts, in `ancestor`'s coordinates.
int xIn(Gtk::Widget& widget, Gtk::Widget& ancestor) {
  // translate_coordinates maps the widget's origin into the ancestor's space. The y result is
  // thrown away, and x stays 0 if the translation fails.
  int x = 0, y = 0;
  widget.translate_coordinates(ancestor, 0, 0, x, y);
  return x;
}

// Buttons built with a Label child report that label's text. Other buttons fall back to the
// button's own label property.
std::string buttonText(Gtk::Button& button) {
  auto* label = dynamic_cast<Gtk::Label*>(button.get_child());
  return label ? label->get_text() : button.get_label();
}

// The seven column-title keys in on-screen order: index 4 is City and 6 is Copy, as the layout
// test uses them. Each key goes to tr unchanged, so the trailing space in the first one is part of
// the key.
const std::vector<const char*> kColumnKeys{"Local IP ", "Port", "State", "Bind IP", "City", "Operate", "Copy"};

class PortForwardListTest : public ViewsTest {
 protected:
  // A signed-in window with a three-port table (30000-30002) shown, the
  // engine reachable at the LAN address 127.0.0.1.
  HomePortForwardListView& openWindow() {
    // Stored begin 30000 and count 3 give rows 30000, 30001 and 30002. The login flag is saved
    // before the window is built, so the entry point sees a signed-in user. deviceIp fills the
    // Local IP column.
    prefs_->saveText("BeginPort", "30000");
    prefs_->saveText("PortNum", "3");
    prefs_->saveIsLogin(true);
    buildWindow();
    controller_->deviceIp.set("127.0.0.1");
    showPortForwardListWindow(frame().context(), *controller_);
    pumpFor();
    return view();
  }

  // The list is an overlay owned by the home page, so the same object is returned whether the
  // window is open or closed.
  HomePortForwardListView& view() { return home().portForwardListOverlay(); }

  // Records bindings in the stored table the way a successful binding does
  // and shows the result.
  void bind(const std::vector<std::tuple<std::string, std::string, std::optional<std::string>>>& bindings) {
    // Each updatePortForwardList call writes one binding to the store and returns the whole
    // updated table. Only the last result is pushed to the controller, so the screen ends up
    // matching the store.
    PortTable table(*prefs_);
    std::vector<PortForwardModel> rows = table.getPortForwardList();
    for (const auto& [port, ip, city] : bindings) {
      rows = table.updatePortForwardList(PortBinding{PortRowType::todayList, port, ip, city, {}, {}, {}});
    }
    controller_->portForwardList.set(rows);
    pumpFor();
  }

  // Row widgets are named "portForwardRow" plus their port, so a row can be found without knowing
  // its index.
  PortForwardRow& rowFor(const std::string& port) { return findAs<PortForwardRow>(view(), "portForwardRow" + port); }

  // Collects the port text of rows currently showing, in row order. Rows that exist but are hidden
  // are skipped.
  std::vector<std::string> shownPorts() {
    std::vector<std::string> ports;
    for (std::size_t i = 0; i < view().rowCount(); ++i) {
      if (isShowing(view().row(i))) ports.push_back(view().row(i).portCell().get_text());
    }
    return ports;
  }

  // Pumps for 20 ms after setting the text, so the clipboard change is processed before the test
  // clicks and reads it back.
  static void setClipboard(const std::string& text) {
    Gtk::Clipboard::get()->set_text(text);
    pumpFor(std::chrono::milliseconds(20));
  }
  static std::string clipboardText() { return Gtk::Clipboard::get()->wait_for_text(); }

  // With ORVEX_SCREENSHOT_DIR set, saves the window as <dir>/ports-<name>.png.
  void screenshot(const std::string& name) { saveScreenshot(window(), "ports-" + name); }
};

// Through the ISP page's "Port Forward List" button, which calls the same
// controller operation as the entry point.
TEST_F(PortForwardListTest, PageButtonOpensTheWindowOnlyWhenStoredSignedIn) {
  // Cases run in this order on one window. The absent-flag case must come first, because a later
  // save cannot be undone. Each pass resets the list flag and closes any dialog, so the previous
  // case's login page or window does not carry over.
  struct Case {
    const char* name;
    std::optional<bool> storedFlag;
    bool windowShown;
  };
  const Case cases[] = {
      {"never signed in", std::nullopt, false}, {"stored signed out", false, false}, {"stored signed in", true, true}};
  buildWindow();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.storedFlag) prefs_->saveIsLogin(*c.storedFlag);
    controller_->showPortForwardList.set(false);
    frame().context().dialogs.close();
    pumpFor();

    // With the flag stored as true the list opens. Otherwise the login page is shown instead,
    // never both.
    clickAt(findAs<Gtk::Button>(home(), "portForwardListButton"));
    pumpFor();
    EXPECT_EQ(isShowing(view()), c.windowShown);
    EXPECT_EQ(isShowing(home().loginPage()), !c.windowShown);
  }
}

// The overlay covers the whole home page and holds a fixed 796 × 576 panel in the centre. The
// overlay's background must be black (channel sum zero) at 0.3 alpha. get_background_color is
// deprecated, hence the warning guards.
TEST_F(PortForwardListTest, PanelSitsCentredOnADimmedWindow) {
  auto& list = openWindow();
  screenshot("free-table");
  EXPECT_EQ(list.get_allocated_width(), home().get_allocated_width());
  EXPECT_EQ(list.get_allocated_height(), home().get_allocated_height());
  const auto panel = list.panel().get_allocation();
  EXPECT_EQ(panel.get_width(), 796);
  EXPECT_EQ(panel.get_height(), 576);
  // With an odd leftover width, centring cannot be exact. For example, a width of 1201 leaves 405,
  // so x is 202 or 203, within the tolerance of 1.
  EXPECT_NEAR(panel.get_x(), (home().get_allocated_width() - 796) / 2, 1);
  EXPECT_NEAR(panel.get_y(), (home().get_allocated_height() - 576) / 2, 1);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  const Gdk::RGBA dim = list.get_style_context()->get_background_color();
  G_GNUC_END_IGNORE_DEPRECATIONS
  EXPECT_DOUBLE_EQ(dim.get_red() + dim.get_green() + dim.get_blue(), 0.0);
  EXPECT_NEAR(dim.get_alpha(), 0.3, 0.01);
  EXPECT_EQ(shownImageName(findAs<Gtk::Image>(list, "portForwardListLogo")), "images/PortForwardList_logo.png");
}

// Port 30001 is bound so that both state texts and the row's free link exist. TranslationMgr is
// one shared instance, so the loop ends on English to leave the process in that locale. The links
// are checked through their accessible names.
TEST_F(PortForwardListTest, TitlesAndButtonsFollowTheInterfaceLanguage) {
  auto& list = openWindow();
  bind({{"30001", "203.0.113.7", "Berlin"}});
  for (const auto& [language, country] : {std::pair{"zh", "tw"}, std::pair{"vi", ""}, std::pair{"en", ""}}) {
    SCOPED_TRACE(language);
    TranslationMgr::instance().setLocale(language, country);
    pumpFor();
    EXPECT_EQ(findAs<Gtk::Label>(list, "portForwardListTitle").get_text(), tr("Port Forward List"));
    std::vector<std::string> titles, expected;
    for (std::size_t i = 0; i < kColumnKeys.size(); ++i) {
      titles.push_back(list.columnTitles()[i].get_text());
      expected.push_back(tr(kColumnKeys[i]));
    }
    EXPECT_EQ(titles, expected);
    EXPECT_EQ(buttonText(list.freeAllButton()), tr("Free All"));
    EXPECT_EQ(buttonText(list.copyAllButton()), tr("Copy All"));
    EXPECT_EQ(rowFor("30000").stateCell().get_text(), tr("Free"));
    EXPECT_EQ(rowFor("30001").stateCell().get_text(), tr("Used"));
    EXPECT_EQ(rowFor("30001").freeLink().get_accessible()->get_name(), tr("free"));
    EXPECT_EQ(rowFor("30001").copyLink().get_accessible()->get_name(), tr("Copy"));
    // The Chinese copy-all text is compared with a literal, because comparing with tr alone would
    // also pass if the translation were missing.
    if (std::string(language) == "zh") {
      screenshot("zh-tw");
      EXPECT_EQ(buttonText(list.copyAllButton()), "全部複製");
    }
  }
}

// Models are fed straight to the controller. A row reads Used exactly when bindIP is non-empty,
// whatever its type. A city still shows on a free row. A port outside the stored range is shown
// like any other.
TEST_F(PortForwardListTest, EachRowShowsEveryColumnOfItsTableRow) {
  struct Case {
    const char* name;
    PortForwardModel row;
    std::string state, bindIp, city;
    bool freeLink;
  };
  // Builds a model with only port, address, city and type set; every other field keeps its
  // default.
  auto row = [](std::string port, std::optional<std::string> ip, std::optional<std::string> city,
                std::optional<std::int64_t> type) {
    PortForwardModel model;
    model.port = std::move(port);
    model.bindIP = std::move(ip);
    model.city = std::move(city);
    model.type = type;
    return model;
  };
  const std::vector<Case> cases{
      {"free row", row("30000", std::nullopt, std::nullopt, 0), "Free", "", "", false},
      {"used from the proxy list", row("30001", "203.0.113.7", "Berlin", 1), "Used", "203.0.113.7", "Berlin", true},
      {"used without a city", row("30002", "203.0.113.8", std::nullopt, 2), "Used", "203.0.113.8", "", true},
      // The address decides, not the type.
      {"typed but no address", row("30003", "", "Paris", 3), "Free", "", "Paris", false},
      {"used outside the range", row("29000", "198.51.100.4", "Osaka", 3), "Used", "198.51.100.4", "Osaka", true},
  };
  auto& list = openWindow();
  std::vector<PortForwardModel> table;
  for (const auto& c : cases) table.push_back(c.row);
  controller_->portForwardList.set(table);
  pumpFor();
  // One row per model, kept in table order. The 29000 row stays last and is not sorted to the
  // front.
  ASSERT_EQ(list.rowCount(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.name);
    auto& shown = list.row(i);  // table order
    EXPECT_EQ(shown.localIpCell().get_text(), "127.0.0.1");
    EXPECT_EQ(shown.portCell().get_text(), c.row.port);
    EXPECT_EQ(shown.stateCell().get_text(), c.state);
    EXPECT_EQ(shown.bindIpCell().get_text(), c.bindIp);
    EXPECT_EQ(shown.cityCell().get_text(), c.city);
    EXPECT_EQ(isShowing(shown.freeLink()), c.freeLink);
    EXPECT_TRUE(isShowing(shown.copyLink()));
    EXPECT_EQ(shown.get_allocated_height(), 30);
  }
  screenshot("row-kinds");
}

// An IPv6 address and a long city must stay on one ellipsized line. The row must keep its 30-pixel
// height instead of wrapping.
TEST_F(PortForwardListTest, LongAddressAndCityStayOnOneLineCutWithAnEllipsis) {
  auto& list = openWindow();
  const std::string longCity = "Santa Cruz de la Sierra, Andres Ibanez Province, Department of Santa Cruz";
  const std::string longIp = "2001:0db8:85a3:0000:0000:8a2e:0370:7334";
  bind({{"30001", longIp, longCity}});
  auto& shown = rowFor("30001");
  EXPECT_EQ(shown.cityCell().get_text(), longCity);
  EXPECT_TRUE(shown.cityCell().get_layout()->is_ellipsized());
  EXPECT_TRUE(shown.bindIpCell().get_layout()->is_ellipsized());
  EXPECT_EQ(shown.cityCell().get_layout()->get_line_count(), 1);
  EXPECT_EQ(shown.get_allocated_height(), 30);
  // The columns keep their widths, so the titles still line up.
  EXPECT_EQ(xIn(shown.cityCell(), list.panel()), xIn(list.columnTitles()[4], list.panel()));
  // The copy link sits inside a container, so the container's x is what lines up with the Copy
  // title at index 6.
  EXPECT_EQ(xIn(*shown.copyLink().get_parent(), list.panel()), xIn(list.columnTitles()[6], list.panel()));
  EXPECT_EQ(shown.cityCell().get_allocated_width(), list.columnTitles()[4].get_allocated_width());
  screenshot("long-texts");
}

// Binding goes through setPortSession against the scripted engine, which answers code 0. The
// callback records success, and runUntil pumps for up to 10 seconds. The city shown comes from the
// line payload.
TEST_F(PortForwardListTest, RowsFollowThePortTableAndTheLanAddressLive) {
  auto& list = openWindow();
  EXPECT_EQ(shownPorts(), (std::vector<std::string>{"30000", "30001", "30002"}));

  // A real binding through the engine: the row turns used as the table changes.
  engineAnswers("/api/set_port_session", {{"code", 0}, {"msg", "ok"}});
  auto line = LineModel::fromJson(linePayload("203.0.113.20"));
  ASSERT_TRUE(line);
  bool bound = false;
  controller_->setPortSession("30002", SetPortType::fromProxyList, SetPortRecords{std::nullopt, line, std::nullopt},
                              false, [&](bool ok) { bound = ok; });
  ASSERT_TRUE(runUntil([&] { return bound; }, std::chrono::seconds(10)));
  pumpFor();
  EXPECT_EQ(rowFor("30002").stateCell().get_text(), "Used");
  EXPECT_EQ(rowFor("30002").bindIpCell().get_text(), "203.0.113.20");
  EXPECT_EQ(rowFor("30002").cityCell().get_text(), "NewYork");
  EXPECT_TRUE(isShowing(rowFor("30002").freeLink()));

  // The range moves to 30001-30004 while 30002 stays bound; the list grows.
  PortTable table(*prefs_);
  // updateBeginPortAndEndPort stores the new range and returns the rebuilt table. Port 30002 keeps
  // its binding because it is still inside 30001–30004.
  controller_->portForwardList.set(table.updateBeginPortAndEndPort(30001, 30004));
  pumpFor();
  EXPECT_EQ(shownPorts(), (std::vector<std::string>{"30001", "30002", "30003", "30004"}));
  EXPECT_EQ(rowFor("30002").stateCell().get_text(), "Used");
  EXPECT_EQ(rowFor("30003").stateCell().get_text(), "Free");
  EXPECT_FALSE(isShowing(rowFor("30003").freeLink()));

  // ... and shrinks back.
  controller_->portForwardList.set(table.updateBeginPortAndEndPort(30002, 30002));
  pumpFor();
  EXPECT_EQ(shownPorts(), (std::vector<std::string>{"30002"}));
  // Shrinking destroys the row widgets that are no longer needed, not just hides them, so the name
  // lookup finds nothing.
  EXPECT_EQ(findByName(list, "portForwardRow30004"), nullptr);

  // A new LAN address repaints the Local IP column of the open window without reopening it.
  controller_->deviceIp.set("10.231.0.2");
  pumpFor();
  EXPECT_EQ(rowFor("30002").localIpCell().get_text(), "10.231.0.2");
}

// A binding, a new LAN address and a language switch all happen while the window is closed. Each
// must show on reopening.
TEST_F(PortForwardListTest, ChangesMadeWhileClosedShowOnOpening) {
  auto& list = openWindow();
  clickAt(list.closeButton());
  ASSERT_FALSE(isShowing(list));

  bind({{"30001", "203.0.113.9", "Lima"}});
  controller_->deviceIp.set("10.231.0.2");
  TranslationMgr::instance().setLocale("vi", "");
  pumpFor();
  showPortForwardListWindow(frame().context(), *controller_);
  pumpFor();
  ASSERT_TRUE(isShowing(list));
  EXPECT_EQ(rowFor("30001").stateCell().get_text(), tr("Used"));
  EXPECT_EQ(rowFor("30001").bindIpCell().get_text(), "203.0.113.9");
  EXPECT_EQ(rowFor("30000").localIpCell().get_text(), "10.231.0.2");
  EXPECT_EQ(rowFor("30000").stateCell().get_text(), tr("Free"));
  // Guards that this locale really translates "Free"; otherwise the tr comparisons above would
  // prove nothing.
  EXPECT_NE(tr("Free"), "Free") << "the language switch is not observable with this locale";
  EXPECT_TRUE(isShowing(rowFor("30001").freeLink()));
  // Restores English, because the locale is shared across the process.
  TranslationMgr::instance().setLocale("en", "");
}

// Only port 30002's free link is clicked. Exactly one request must carry that port, and 30000 must
// keep its binding. Stored index 2 is port 30002, because the table starts at 30000.
TEST_F(PortForwardListTest, FreeLinkFreesOnlyItsPortOnTheEngine) {
  engineAnswers("/api/del_port_session", {{"code", 0}});
  auto& list = openWindow();
  bind({{"30000", "203.0.113.1", "Oslo"}, {"30002", "203.0.113.2", "Rome"}});
  ASSERT_EQ(rowFor("30002").stateCell().get_text(), "Used");

  clickAt(rowFor("30002").freeLink());
  ASSERT_TRUE(waitForRequests("/api/del_port_session", 1));
  // The row turns Free only after the asynchronous reply, hence the wait instead of a direct
  // check.
  ASSERT_TRUE(runUntil([&] { return rowFor("30002").stateCell().get_text() == "Free"; }, std::chrono::seconds(5)));
  EXPECT_EQ(field(requestsTo("/api/del_port_session").front(), "port"), "30002");
  EXPECT_EQ(rowFor("30002").bindIpCell().get_text(), "");
  EXPECT_FALSE(isShowing(rowFor("30002").freeLink()));
  EXPECT_EQ(rowFor("30000").stateCell().get_text(), "Used");
  EXPECT_EQ(rowFor("30000").bindIpCell().get_text(), "203.0.113.1");
  EXPECT_FALSE(prefs_->getPortForwardList()->at(2).isUsed()) << "the stored table was not updated";
  EXPECT_TRUE(isShowing(list)) << "freeing closed the window";
}

// Both cases share one window, and each rebinds 30000 and 30001 first. The loading and dismiss
// events come in that order either way. A transport failure adds one error toast, sends no
// request, and leaves rows and store as they were.
TEST_F(PortForwardListTest, FreeAllFreesEveryPortOrReportsTheTransportFailure) {
  struct Case {
    const char* name;
    std::string deviceIp;  // 127.0.0.2: nothing listens there, the engine is not running
    bool freed;
    std::string toast;
  };
  const Case cases[] = {
      {"engine running", "127.0.0.1", true, ""},
      {"engine not running", "127.0.0.2", false, "error: " + tr("Unknown exception")},
  };
  auto& list = openWindow();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    controller_->deviceIp.set(c.deviceIp);
    bind({{"30000", "203.0.113.1", "Oslo"}, {"30001", "203.0.113.2", "Rome"}});
    feedback_->events.clear();
    // Counts the earlier request, so the second case sees only its own request.
    const std::size_t requestsBefore = countRequests("/api/freed_proxy_port");

    clickAt(list.freeAllButton());
    ASSERT_TRUE(runUntil([&] { return feedback_->events.size() >= 2; }, std::chrono::seconds(5)));
    pumpFor();
    EXPECT_EQ(feedback_->events.front(), "loading");
    EXPECT_EQ(feedback_->events.at(1), "dismiss");
    EXPECT_EQ(countRequests("/api/freed_proxy_port") - requestsBefore, c.freed ? 1u : 0u);
    for (const char* port : {"30000", "30001"}) {
      EXPECT_EQ(rowFor(port).stateCell().get_text(), c.freed ? "Free" : "Used") << port;
      EXPECT_EQ(isShowing(rowFor(port).freeLink()), !c.freed) << port;
      // Store indices 0 and 1 are ports 30000 and 30001, since the table begins at 30000.
      EXPECT_EQ(prefs_->getPortForwardList()->at(port == std::string("30000") ? 0 : 1).isUsed(), !c.freed) << port;
    }
    // Freeing clears bindings but never removes rows, so all three remain.
    EXPECT_EQ(list.rowCount(), 3u);
    if (c.toast.empty()) {
      EXPECT_EQ(feedback_->events.size(), 2u) << "no toast expected after freeing";
    } else {
      EXPECT_EQ(feedback_->events.back(), c.toast);
    }
  }
}

// A row copies "<LAN address>:<port>" whether or not it is bound. It shows one success toast,
// sends no free request and leaves the window open. The clipboard is seeded with "stale" so that a
// copy writing nothing fails the check.
TEST_F(PortForwardListTest, RowCopyPutsTheLanAddressAndPortOnTheClipboard) {
  auto& list = openWindow();
  bind({{"30002", "203.0.113.2", "Rome"}});
  const std::pair<std::string, std::string> cases[] = {
      {"30000", "127.0.0.1:30000"},  // a free row copies as well
      {"30002", "127.0.0.1:30002"},
  };
  for (const auto& [port, expected] : cases) {
    SCOPED_TRACE(port);
    setClipboard("stale");
    feedback_->events.clear();
    clickAt(rowFor(port).copyLink());
    EXPECT_EQ(clipboardText(), expected);
    EXPECT_EQ(feedback_->events, std::vector<std::string>{"success: Copy success!"});
  }
  EXPECT_TRUE(isShowing(list));
  EXPECT_EQ(countRequests("/api/del_port_session"), 0u);
}

// Copy All reads the stored table, not the list on screen. It writes one "<LAN address>:<port>"
// line per used port, each ending in a newline. With nothing used it copies an empty text and
// still reports success.
TEST_F(PortForwardListTest, CopyAllCopiesTheStoredUsedPorts) {
  struct Case {
    const char* name;
    std::vector<std::string> storedUsed;  // bound in the stored table
    std::vector<std::string> shownOnly;   // bound on screen but not in the store
    std::string copied;
  };
  const Case cases[] = {
      {"two used ports", {"30000", "30002"}, {}, "127.0.0.1:30000\n127.0.0.1:30002\n"},
      {"no used port", {}, {}, ""},
      {"the store decides, not the screen", {"30001"}, {"30002"}, "127.0.0.1:30001\n"},
  };
  auto& list = openWindow();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PortTable table(*prefs_);
    // Clears every stored binding, so each case starts from an unused store.
    table.freePortForwardList();
    std::vector<std::tuple<std::string, std::string, std::optional<std::string>>> bindings;
    for (const auto& port : c.storedUsed) bindings.emplace_back(port, "203.0.113." + port.substr(3), "Rome");
    bind(bindings);
    if (!c.shownOnly.empty()) {
      // Changes only the controller's list in place, leaving the store alone. This is how a port
      // can be bound on screen and not in the store.
      controller_->portForwardList.update([&](std::vector<PortForwardModel>& rows) {
        for (auto& row : rows) {
          for (const auto& port : c.shownOnly) {
            if (row.port == port) row.bindIP = "198.51.100.9";
          }
        }
      });
      pumpFor();
    }
    setClipboard("stale");
    feedback_->events.clear();
    clickAt(list.copyAllButton());
    EXPECT_EQ(clipboardText(), c.copied);
    EXPECT_EQ(feedback_->events, std::vector<std::string>{"success: Copy success!"});
  }
}

// Port 30001 is bound and the drop-down opened first, so that clicks on a plain cell, on the
// backdrop and on the close mark can each be told apart.
TEST_F(PortForwardListTest, OnlyTheCloseMarkClosesTheWindowAndNothingBeneathTakesClicks) {
  auto& list = openWindow();
  bind({{"30001", "203.0.113.7", "Berlin"}});
  controller_->showUserMenu.set(true);
  pumpFor();

  // A press on a row's plain cell does nothing.
  clickAt(rowFor("30001").cityCell());
  EXPECT_TRUE(isShowing(list));
  EXPECT_EQ(countRequests("/api/del_port_session"), 0u);

  // The dimmed backdrop: a click no control takes, so the drop-down closes;
  // the navigation beneath it is not reached and the window stays.
  clickAt(home().mainView().leftView().settingEntry());
  EXPECT_FALSE(controller_->showUserMenu.get());
  controller_->showUserMenu.set(true);
  pumpFor();
  // A point near the home page's bottom-left corner lies under the dimmed backdrop but outside the
  // centred panel.
  clickAt(home(), 5, home().get_allocated_height() - 5);
  // Index 1 shows that the setting entry beneath the backdrop was not selected, even though the
  // click closed the drop-down.
  EXPECT_EQ(controller_->leftNavigationViewModel.selectedIndex.get(), 1) << "the click went through the backdrop";
  EXPECT_FALSE(controller_->showUserMenu.get());
  EXPECT_TRUE(controller_->showPortForwardList.get());
  EXPECT_TRUE(isShowing(list));

  clickAt(list.closeButton());
  EXPECT_FALSE(controller_->showPortForwardList.get());
  EXPECT_FALSE(isShowing(list));
  // With the overlay gone, the same entry is reached and selects index 2.
  clickAt(home().mainView().leftView().settingEntry());
  EXPECT_EQ(controller_->leftNavigationViewModel.selectedIndex.get(), 2);
  // Without the backdrop the same corner press reaches the page's background.
  controller_->showUserMenu.set(true);
  pumpFor();
  clickAt(home(), 5, home().get_allocated_height() - 5);
  EXPECT_FALSE(controller_->showUserMenu.get());
}

// The list is opened by setting the controller flag directly. Row 499 reading 30499 shows the
// table starts at 30000 when no begin port is stored.
TEST_F(PortForwardListTest, AWholeRangeOfPortsScrollsInsideThePanel) {
  prefs_->saveText("PortNum", "500");
  buildWindow();
  controller_->deviceIp.set("127.0.0.1");
  controller_->showPortForwardList.set(true);
  pumpFor();
  auto& list = view();
  ASSERT_EQ(list.rowCount(), 500u);
  EXPECT_EQ(list.row(499).portCell().get_text(), "30499");
  EXPECT_EQ(list.panel().get_allocated_height(), 576) << "the rows stretched the panel";
  // An upper bound above 500 × 30 − 1 = 14999 means every 30-pixel row lies inside the scroller.
  // Meanwhile the panel keeps its 576-pixel height and the footer buttons stay visible.
  EXPECT_GT(list.scroller().get_vadjustment()->get_upper(), 500.0 * 30 - 1);
  EXPECT_TRUE(isShowing(list.freeAllButton()));
  EXPECT_TRUE(isShowing(list.copyAllButton()));
  bind({{"30001", "203.0.113.7", "Berlin"}, {"30004", "203.0.113.8", "Sao Paulo"}});
  screenshot("many-rows");
}

}  // namespace
}  // namespace orvex::testing
