// The ISP page's frame: the list-type tabs switch the content and their
// look, each tab keeps the criteria of its own last Search, and the count
// in the bottom bar follows the tab.
#include <gtest/gtest.h>

#include "isp_page_fixture.hpp"

namespace orvex::testing {
namespace {

class IspFrame : public IspPageTest {};

TEST_F(IspFrame, TabsSwitchTheContentAndTheSelectedLook) {
  auto& page = buildIspPage();
  auto& bar = page.listTypeBar();
  Gtk::Widget* contents[] = {&page.proxyListView(), &page.todayListView(), &page.favoriteListView()};
  const char* labels[] = {"Proxy List", "Today List", "Favorite List"};

  // Tab 1 comes last again to check that switching back restores the first content and look.
  for (int index : {1, 2, 3, 1}) {
    SCOPED_TRACE(index);
    clickAt(bar.tab(index));
    EXPECT_EQ(controller_->ispProxyTabIndex.get(), index);
    for (int other = 1; other <= 3; ++other) {
      const bool selected = other == index;
      EXPECT_EQ(isShowing(*contents[other - 1]), selected) << other;
      // The selected tab has label weight 600 and a blue underline; every other tab has 400 and a
      // transparent underline.
      EXPECT_EQ(bar.tab(other).shownLook().labelWeight, selected ? 600 : 400) << other;
      EXPECT_EQ(bar.tab(other).shownLook().underlineColour, selected ? "#2F7CF6" : "transparent") << other;
      EXPECT_EQ(bar.tab(other).label().get_text(), labels[other - 1]);
    }
    // The filter bar and the bottom bar stay on every tab.
    EXPECT_TRUE(isShowing(page.filterBar()));
    EXPECT_TRUE(isShowing(page.bottomBar()));
  }
}

TEST_F(IspFrame, PortForwardListButtonSitsAtTheRightEndOfTheBar) {
  auto& page = buildIspPage();
  auto& button = findAs<Gtk::Button>(page, "portForwardListButton");
  EXPECT_EQ(&button, &page.listTypeBar().portForwardListButton());
  EXPECT_EQ(button.get_accessible()->get_name(), "Port Forward List");
  int x = 0, y = 0;
  button.translate_coordinates(page.listTypeBar(), 0, 0, x, y);
  const int favoriteTabEnd =
      page.listTypeBar().tab(3).get_allocation().get_x() + page.listTypeBar().tab(3).get_allocated_width();
  // The button starts to the right of the favourite tab's right edge, and its own right edge must
  // be within 1 pixel of the bar's width.
  EXPECT_GT(x, favoriteTabEnd);
  EXPECT_NEAR(x + button.get_allocated_width(), page.listTypeBar().get_allocated_width(), 1);
}

TEST_F(IspFrame, EachTabShowsTheCriteriaOfItsOwnLastSearch) {
  auto& page = buildIspPage();
  auto& bar = page.listTypeBar();
  auto& zip = page.filterBar().zipEntry();
  // An empty today list stored first, so the today tab has a defined state to search in.
  prefs_->updateTodayList({});

  clickAt(bar.tab(2));
  typeInto(zip, "10001");
  clickAt(page.filterBar().searchButton());
  // Search on tab 2 stores the typed postal code in that tab's own filter.
  EXPECT_EQ(controller_->todayListFilter.get().postal, "10001");
  // The field now reads "100019", but this text is never searched.
  typeInto(zip, "9");  // typed, not searched

  clickAt(bar.tab(1));
  // Tab 1 never searched, so it shows an empty postal code.
  EXPECT_EQ(zip.get_text(), "");
  clickAt(bar.tab(2));
  // Back on tab 2 the field shows the criteria of its last Search, "10001"; the unsearched "9" is
  // gone.
  EXPECT_EQ(zip.get_text(), "10001");
}

TEST_F(IspFrame, NumberFollowsTheTab) {
  auto& page = buildIspPage();
  std::vector<LineModel> lines(5);
  for (std::size_t i = 0; i < lines.size(); ++i) lines[i].ip = "203.0.113." + std::to_string(i);
  controller_->lineList.set(lines);
  controller_->todayList.set(std::vector<TodayListModel>(3));
  controller_->favoriteList.set(std::vector<FavoriteListModel>(1));
  pumpFor();
  EXPECT_EQ(page.bottomBar().countTitle().get_text(), "Number: ");
  // Each tab shows the size of its own list: 5, 3 and 1.
  const std::vector<std::pair<int, std::string>> cases{{1, "5"}, {2, "3"}, {3, "1"}};
  for (const auto& [tab, shown] : cases) {
    clickAt(page.listTypeBar().tab(tab));
    EXPECT_EQ(page.bottomBar().countLabel().get_text(), shown);
  }
  // An index that names no tab leaves the count empty.
  controller_->ispProxyTabIndex.set(9);
  EXPECT_EQ(page.bottomBar().countLabel().get_text(), "");
}

}  // namespace
}  // namespace orvex::testing
