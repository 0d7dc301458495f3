// The three ISP lists: cell texts, sorting through the header, the IP menu
// on a right-click, expired today lines and favourite remarks.
#include <gtest/gtest.h>
#include <gtkmm/menuitem.h>

#include "isp_page_fixture.hpp"
#include "orvex/controller/isp_page_actions.hpp"
#include "orvex/lang/translation_mgr.hpp"
#include "orvex/views/bindings.hpp"

namespace orvex::testing {
namespace {

// Fixture over IspPageTest whose static helpers build line records and read the texts of list rows
// and menus. Every test starts from buildIspPage and writes to the controller's observables.
class IspLists : public IspPageTest {
 protected:
  // Fills every cell a proxy row draws. State, city and server are fixed, and sn is "sn-" plus the
  // ip, so "10.1" gives "sn-10.1" and each row keeps a distinct sn. Passing std::nullopt as isp
  // leaves the ISP cell empty.
  static LineModel line(const std::string& ip, const std::string& ping, const std::string& country,
                        std::optional<std::string> isp) {
    LineModel model;
    model.ip = ip;
    model.ping = ping;
    model.country = country;
    model.state = "NY";
    model.city = "NewYork";
    model.isp = std::move(isp);
    model.sn = "sn-" + ip;
    model.server = "127.0.0.1:47810";
    return model;
  }
  // Returns the labels of the menu's MenuItem children in menu order and skips any other child
  // widget. A null menu gives an empty vector, so comparing a closed menu fails on content instead
  // of crashing.
  static std::vector<std::string> menuEntries(Gtk::Menu* menu) {
    std::vector<std::string> labels;
    if (!menu) return labels;
    for (Gtk::Widget* child : menu->get_children()) {
      if (auto* item = dynamic_cast<Gtk::MenuItem*>(child)) labels.push_back(item->get_label());
    }
    return labels;
  }
  // Reads one cell index from every row. at() throws on a row with fewer cells, so a bad index
  // fails the test instead of reading past the row.
  static std::vector<std::string> column(IspListView& list, std::size_t index) {
    std::vector<std::string> values;
    for (const auto& row : rowTexts(list)) values.push_back(row.at(index));
    return values;
  }
};

// Proxy rows have seven texts: ip, ping, country, state, city and two more that are empty here.
// Header cells are numbered one above the row column they sort, so header cell 2 sorts column 1
// (Ping) and cell 7 sorts column 6.
TEST_F(IspLists, ProxyRowsAreMaskedAndTheHeaderSortsWithLitArrows) {
  auto& page = buildIspPage();
  auto& list = page.proxyListView();
  // Pings 45, 90 and 31 go in unsorted so that each sort is visible. The second row's ip has a
  // single dot.
  controller_->lineList.set({line("203.0.113.7", "45", "us", std::nullopt), line("10.1", "90", "US", "Comcast"),
                             line("198.51.100.2", "31", "DE", "BT")});
  pumpFor();
  ASSERT_EQ(list.rows().size(), 3u);
  EXPECT_EQ(rowTexts(list)[0], (std::vector<std::string>{"203.0.***.***", "45", "us", "NY", "NewYork", "", ""}));
  EXPECT_EQ(rowTexts(list)[1][0], "10.1");  // one dot: shown as it is

  // Ping twice: highest first, the up arrow of Ping lit (blue: the pointer is on it).
  clickAt(list.header().cell(2));
  // The first click sorts ascending, so the second click is what gives highest first.
  EXPECT_EQ(column(list, 1), (std::vector<std::string>{"31", "45", "90"}));
  clickAt(list.header().cell(2));
  EXPECT_EQ(column(list, 1), (std::vector<std::string>{"90", "45", "31"}));
  EXPECT_EQ(shownImageName(list.header().cell(2).upArrow()), "images/up_blue.png");
  EXPECT_EQ(shownImageName(list.header().cell(2).downArrow()), "images/down_nor.png");
  // With the pointer off, the lit arrow turns from blue to gray. The arrow image therefore depends
  // on both the sort direction and the hover flag.
  controller_->proxyListSortViewModel.column(2)->hovered.set(false);
  EXPECT_EQ(shownImageName(list.header().cell(2).upArrow()), "images/up_gray.png");
  // Cells other than 2 stay unlit. Cell 3 is checked here, before it is clicked below.
  for (int other : {1, 3, 4, 5, 6, 7}) {
    EXPECT_EQ(shownImageName(list.header().cell(other).upArrow()), "images/up_nor.png") << other;
    EXPECT_EQ(shownImageName(list.header().cell(other).downArrow()), "images/down_nor.png") << other;
  }
  // Country smallest first: capitals before small letters. ISP: absent first.
  clickAt(list.header().cell(3));
  // "DE", "US", "us" is plain byte order, in which capitals come before small letters.
  EXPECT_EQ(column(list, 2), (std::vector<std::string>{"DE", "US", "us"}));
  EXPECT_EQ(shownImageName(list.header().cell(3).downArrow()), "images/down_blue.png");
  clickAt(list.header().cell(7));
  // The row with no ISP sorts as an empty string, ahead of any named ISP.
  EXPECT_EQ(column(list, 6).front(), "");

  // Dragging the rows down past their top reloads quietly.
  answer("/i/get_line_list", ok(json::array({linePayload("192.0.2.1")})));
  // Events are cleared so that the emptiness check below covers only the reload. A quiet reload
  // raises no feedback event.
  feedback_->events.clear();
  g_signal_emit_by_name(list.scroller().gobj(), "edge-overshot", GTK_POS_TOP);
  ASSERT_TRUE(runUntil([&] { return list.rows().size() == 1; }));
  EXPECT_EQ(rowTexts(list)[0][0], "192.0.***.***");
  EXPECT_TRUE(feedback_->events.empty());
  // Overshooting the bottom edge must not reload: the request count stays at the one from the top
  // overshoot.
  g_signal_emit_by_name(list.scroller().gobj(), "edge-overshot", GTK_POS_BOTTOM);
  settle();
  EXPECT_EQ(countRequests("/i/get_line_list"), 1u);

  // One row: a header click changes no arrow.
  controller_->proxyListSortViewModel.clearSort();
  controller_->lineList.set({line("203.0.113.7", "45", "US", std::nullopt)});
  pumpFor();
  clickAt(list.header().cell(2));
  EXPECT_FALSE(controller_->proxyListSortViewModel.anyDirection());
}

// Button 3 is the right mouse button. The plain clickAt(row) uses the helper's default button, and
// that click must open no menu.
TEST_F(IspLists, RightClickOnARowOpensTheIpMenuAndALeftClickDoesNot) {
  auto& page = buildIspPage();
  controller_->lineList.set({line("203.0.113.7", "45", "US", std::nullopt)});
  pumpFor();
  auto& row = *page.proxyListView().rows().at(0);

  clickAt(row);
  EXPECT_EQ(page.ipMenu().shownMenu(), nullptr);
  // A city-search drop-down is opened so the test can show that a right-click closes it.
  controller_->homeSearchViewModel.showCitySearch.set(true);
  clickAt(row, -1, -1, 3);
  ASSERT_NE(page.ipMenu().shownMenu(), nullptr);
  // A proxy row's menu has the forward entry only. The favourites entry appears on today rows.
  EXPECT_EQ(menuEntries(page.ipMenu().shownMenu()), (std::vector<std::string>{"Forward Port To Proxy"}));
  EXPECT_FALSE(controller_->homeSearchViewModel.showCitySearch.get());
  // One port entry per row of the port table, marked free or used.
  const auto ports = menuEntries(page.ipMenu().shownPortMenu());
  ASSERT_EQ(ports.size(), controller_->portForwardList.get().size());
  ASSERT_FALSE(ports.empty());
  EXPECT_EQ(ports.front(), controller_->portForwardList.get().front().port + "(free)");
  // The menu is closed so it does not stay open into the next steps or the teardown.
  page.ipMenu().shownMenu()->popdown();
}

TEST_F(IspLists, TodayRowsShowTimeUsableAndOnlineAndExpiredRowsOnlyComplain) {
  auto& page = buildIspPage();
  auto& list = page.todayListView();
  TodayListModel online, offline;
  // The comma operator chains several assignments on one line.
  online.ip = "203.0.113.7", online.country = "US", online.bindTime = "0", online.status = "Online";
  online.usable = true, online.ping = "40", online.sn = "sn-1", online.server = "127.0.0.1:47810";
  // The offline record is a copy of the online one, with only the ip, status and usable changed
  // and the ping removed.
  offline = online;
  offline.ip = "198.51.100.2", offline.status = "Offline", offline.usable = false, offline.ping.reset();
  controller_->todayList.set({online, offline});
  clickAt(page.listTypeBar().tab(2));
  ASSERT_EQ(list.rows().size(), 2u);
  const auto texts = rowTexts(list);
  // Today rows show the ip unmasked, unlike the proxy list.
  EXPECT_EQ(texts[0][0], "203.0.113.7");  // shown in full
  // The time cell is compared with extractTimeText("0") and not with a literal, so the test
  // follows that helper's formatting.
  EXPECT_EQ(texts[0][6], extractTimeText("0"));
  EXPECT_EQ(texts[0][7], "True");
  EXPECT_EQ(texts[0][8], "Online");
  // The offline row, which has no ping, is expected to show "32" and to carry the "alert" style
  // class. The online row with ping "40" does not have that class.
  EXPECT_EQ(texts[1][1], "32");
  EXPECT_EQ(texts[1][7], "False");
  EXPECT_EQ(texts[1][8], "offline");
  EXPECT_FALSE(list.rows()[0]->textCell(1)->get_style_context()->has_class("alert"));
  EXPECT_TRUE(list.rows()[1]->textCell(1)->get_style_context()->has_class("alert"));

  // A left click on a usable row raises no toast and opens no menu. On the unusable row it only
  // raises the "Line expired" error, and a right-click there opens no menu either.
  clickAt(*list.rows()[0]);
  EXPECT_FALSE(hasToast(ToastKind::Error, "Line expired"));
  EXPECT_EQ(page.ipMenu().shownMenu(), nullptr);
  clickAt(*list.rows()[1]);
  EXPECT_TRUE(hasToast(ToastKind::Error, "Line expired"));
  clickAt(*list.rows()[1], -1, -1, 3);
  EXPECT_EQ(page.ipMenu().shownMenu(), nullptr);
  clickAt(*list.rows()[0], -1, -1, 3);
  // A usable today row offers both forwarding and adding to favourites.
  EXPECT_EQ(menuEntries(page.ipMenu().shownMenu()),
            (std::vector<std::string>{"Forward Port To Proxy", "Add To Favorites List"}));
  // The chosen port and the favourite go to the controller with the row's line.
  engineAnswers("/api/set_port_session", {{"code", 0}, {"msg", "ok"}});
  answer("/api/add_collect_ip", ok(nullptr));
  ASSERT_FALSE(controller_->portForwardList.get().empty());
  const std::string port = controller_->portForwardList.get().front().port;
  // Port items are found by the widget name "ipMenuPort" plus the port text.
  findAs<Gtk::MenuItem>(*page.ipMenu().shownPortMenu(), "ipMenuPort" + port).activate();
  ASSERT_TRUE(waitForRequests("/api/set_port_session", 1));
  EXPECT_EQ(field(requestsTo("/api/set_port_session").front(), "port"), port);
  findAs<Gtk::MenuItem>(*page.ipMenu().shownMenu(), "ipMenuAddToFavorites").activate();
  ASSERT_TRUE(waitForRequests("/api/add_collect_ip", 1));
  EXPECT_EQ(field(requestsTo("/api/add_collect_ip").front(), "ip"), "203.0.113.7");
  page.ipMenu().shownMenu()->popdown();
  pumpFor();

  // A language switch redraws the cells' words.
  controller_->todayList.set({online, offline});
  // After the switch, the status cell must equal the Traditional Chinese entry for "offline" and
  // differ from the English text.
  TranslationMgr::instance().setLocale("zh", "tw");
  pumpFor();
  EXPECT_EQ(rowTexts(list)[1][8], tr("offline"));
  EXPECT_NE(rowTexts(list)[1][8], "offline");
  // English is restored so that the sort check below, and any later test, read English texts.
  TranslationMgr::instance().setLocale("en", "");
  pumpFor();

  // Usable smallest first: the False row first. (The binding reloaded the
  // list from the service, which answers with none.)
  controller_->todayList.set({online, offline});
  pumpFor();
  // Header cell 8 sorts column 7 (Usable). Ascending order puts "False" before "True".
  clickAt(list.header().cell(8));
  EXPECT_EQ(column(list, 7), (std::vector<std::string>{"False", "True"}));
}

TEST_F(IspLists, FavouriteRemarksAreSavedWhenTheFieldIsLeft) {
  auto& page = buildIspPage();
  auto& list = page.favoriteListView();
  // Two favourites are served, one online and one offline. The update endpoint is stubbed for the
  // remark save.
  answer("/api/fetch_collect_ips",
         ok(json::array({favoritePayload("203.0.113.7", "Online"), favoritePayload("198.51.100.2", "Offline")})));
  answer("/api/update_collect_ip", ok(nullptr));
  // Tab 3 shows the favourites list. The search button triggers the fetch, which is why the test
  // waits for two rows.
  clickAt(page.listTypeBar().tab(3));
  clickAt(page.filterBar().searchButton());
  ASSERT_TRUE(runUntil([&] { return list.rows().size() == 2; }));
  EXPECT_EQ(rowTexts(list)[1][7], "offline");
  // Finds a row's remark entry by name; row 1 gives "favoriteListRow1Remark".
  auto remarkOf = [&](int row) -> Gtk::Entry& {
    return findAs<Gtk::Entry>(*list.rows().at(static_cast<std::size_t>(row)),
                              "favoriteListRow" + std::to_string(row) + "Remark");
  };
  EXPECT_EQ(remarkOf(0).get_text(), "");
  EXPECT_EQ(remarkOf(0).get_placeholder_text(), "Please enter remarks");

  // Emptied and left: nothing sent.
  focusInAndOut(remarkOf(0));
  settle();
  EXPECT_EQ(countRequests("/api/update_collect_ip"), 0u);

  // The text is set while the field has focus. Leaving the field then sends one update with the
  // row's ip and the new remark.
  focusInAndOut(remarkOf(1), [&] { remarkOf(1).set_text("office"); });
  ASSERT_TRUE(waitForRequests("/api/update_collect_ip", 1));
  const auto sent = requestsTo("/api/update_collect_ip").back();
  EXPECT_EQ(field(sent, "ip"), "198.51.100.2");
  EXPECT_EQ(field(sent, "remark"), "office");
  // The test waits until the controller's record holds the remark before checking that the entry
  // was redrawn from it.
  ASSERT_TRUE(
      runUntil([&] { return controller_->favoriteList.get()[1].remark == std::optional<std::string>("office"); }));
  pumpFor();
  EXPECT_EQ(remarkOf(1).get_text(), "office");  // redrawn from the record

  // Offline favourite: only the removal; a left click opens nothing.
  clickAt(*list.rows()[1]->textCell(1));
  EXPECT_EQ(page.ipMenu().shownMenu(), nullptr);
  clickAt(*list.rows()[1]->textCell(1), -1, -1, 3);
  // An offline favourite offers only removal. The online one at row 0 also offers forwarding.
  EXPECT_EQ(menuEntries(page.ipMenu().shownMenu()), (std::vector<std::string>{"Unfavorite"}));
  page.ipMenu().shownMenu()->popdown();
  clickAt(*list.rows()[0]->textCell(1), -1, -1, 3);
  EXPECT_EQ(menuEntries(page.ipMenu().shownMenu()), (std::vector<std::string>{"Forward Port To Proxy", "Unfavorite"}));
  page.ipMenu().shownMenu()->popdown();
}

}  // namespace
}  // namespace orvex::testing
