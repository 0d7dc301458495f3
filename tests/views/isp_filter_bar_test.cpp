// The ISP filter bar: input rules of its fields, the drop-down lists with
// their arrows, picks, and Search.
#include <gtest/gtest.h>

#include "isp_page_fixture.hpp"
#include "orvex/views/bindings.hpp"

namespace orvex::testing {
namespace {

class IspFilterBarTest : public IspPageTest {
 protected:
  IspProxyRightView& buildWithCatalogue() {
    auto& page = buildIspPage();
    // Three cached strings: countries with their states and cities, ISPs per country code, and an
    // empty third one.
    controller_->homeSearchViewModel.applyLocationCaches(decodeLocationCaches(
        {R"([{"code":"US","name":"United States","state_list":[{"code":"NY","name":"New York","city_list":[{"code":"Buffalo","name":"Buffalo"}]}]},
             {"code":"GB","name":"United Kingdom","state_list":[{"code":"ENG","name":"England","city_list":[{"code":"London","name":"London"}]}]}])",
         R"({"US":[{"code":"AS7922","name":"Comcast"},{"code":"AS701","name":"Verizon"}]})", ""}));
    pumpFor();
    return page;
  }
  // A click on the `row`-th entry of an open drop-down list.
  void pickRow(HomeSearchView& list, int row) {
    // Clicks 20 pixels from the left, at the vertical middle of the row: for row 1 that is one and
    // a half row heights down.
    clickAt(list.rows(), 20, HomeSearchView::kRowHeight * row + HomeSearchView::kRowHeight / 2);
  }
};

TEST_F(IspFilterBarTest, IpRangeFieldsKeepDigitsAndDotsAndTurnAFourthDigitIntoADot) {
  auto& bar = buildIspPage().filterBar();
  struct Case {
    bool paste;
    std::string input;
    std::string shown;
  };
  // In typed input a fourth digit in a row becomes a dot and letters are dropped: "1921" shows
  // "192." and "9999.9" shows "999..9" (the fourth 9 turns into a dot, then the typed dot and 9
  // follow).
  const std::vector<Case> cases{
      {false, "1921", "192."},        {true, "123456", "12345."},      {false, "12", "12"},
      {false, "192", "192"},          {false, "192.1681", "192.168."}, {false, "1a2b", "12"},
      {true, "10.0.0.1", "10.0.0.1"}, {false, "9999.9", "999..9"},
  };
  for (RuleEntry* entry : {&bar.startIpEntry(), &bar.endIpEntry()}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(entry->get_name() + " " + c.input);
      entry->set_text("");
      pumpFor(std::chrono::milliseconds(10));
      if (c.paste) {
        pasteInto(*entry, c.input);
      } else {
        typeInto(*entry, c.input);
      }
      EXPECT_EQ(entry->get_text(), c.shown);
      // The cursor must end after the last shown character.
      EXPECT_EQ(entry->get_position(), static_cast<int>(c.shown.size()));
    }
  }
  // Both controllers hold the result of the last case, "9999.9", for each of the two entries.
  EXPECT_EQ(controller_->homeSearchViewModel.startIpController.get(), "999..9");
  EXPECT_EQ(controller_->homeSearchViewModel.endIpController.get(), "999..9");
}

TEST_F(IspFilterBarTest, IdeographsAreDroppedFromTheLocationFieldsAndOtherScriptsStay) {
  auto& bar = buildIspPage().filterBar();
  std::vector<Gtk::Entry*> fields{&bar.dropDownField(IspFilterField::country).entry(),
                                  &bar.dropDownField(IspFilterField::state).entry(),
                                  &bar.dropDownField(IspFilterField::city).entry(),
                                  &bar.dropDownField(IspFilterField::isp).entry(), &bar.zipEntry()};
  for (Gtk::Entry* field : fields) {
    SCOPED_TRACE(field->get_name());
    typeInto(*field, "A中b");
    pasteInto(*field, "日本Ελ");
    // Ideographs typed or pasted are dropped, while Latin and Greek letters stay in their order.
    EXPECT_EQ(field->get_text(), "AbΕλ");
    field->set_text("");
  }
}

TEST_F(IspFilterBarTest, ClickIntoAFieldOpensItsListBelowItAndTheArrowToggles) {
  auto& page = buildWithCatalogue();
  auto& search = controller_->homeSearchViewModel;
  auto& country = page.filterBar().dropDownField(IspFilterField::country);
  auto& list = page.dropDown(IspFilterField::country);

  EXPECT_EQ(shownImageName(country.arrowImage()), "images/down_gray.png");
  clickAt(country.entry());
  EXPECT_TRUE(search.showCountrySearch.get());
  ASSERT_TRUE(isShowing(list));
  // The list offers the catalogue's country codes in catalogue order.
  EXPECT_EQ(list.shownTexts(), (std::vector<std::string>{"US", "GB"}));
  int x = 0, y = 0;
  list.translate_coordinates(country, 0, 0, x, y);
  EXPECT_EQ(x, 0);
  // The list's origin is at x 0 and y equal to the field's height, so it starts right below the
  // field, aligned on its left edge.
  EXPECT_EQ(y, country.get_allocated_height());
  EXPECT_EQ(list.get_allocated_width(), 172);
  EXPECT_EQ(list.get_allocated_height(), 180);

  clickAt(country.entry());  // a click into an open list's field keeps it open
  EXPECT_TRUE(search.showCountrySearch.get());
  // The pointer is over the arrow while it is clicked: blue.
  clickAt(country.arrow());
  // A click on the arrow closes the open list; the image shows blue while hovered and "down" while
  // closed.
  EXPECT_FALSE(search.showCountrySearch.get());
  EXPECT_FALSE(isShowing(list));
  EXPECT_EQ(shownImageName(country.arrowImage()), "images/down_blue.png");
  clickAt(country.arrow());
  // The second arrow click opens the list again, shown by the "up" image.
  EXPECT_EQ(shownImageName(country.arrowImage()), "images/up_blue.png");
  search.countryHover.set(false);
  // Ending the hover turns the image gray while the list stays open.
  EXPECT_EQ(shownImageName(country.arrowImage()), "images/up_gray.png");

  // Opening another list closes this one and the account drop-down.
  controller_->showUserMenu.set(true);
  // Opening the state list closes the country list and the account menu.
  clickAt(page.filterBar().dropDownField(IspFilterField::state).entry());
  EXPECT_FALSE(search.showCountrySearch.get());
  EXPECT_TRUE(search.showStateSearch.get());
  EXPECT_FALSE(controller_->showUserMenu.get());

  // Typing narrows the offered entries.
  typeInto(page.filterBar().dropDownField(IspFilterField::state).entry(), "e");
  EXPECT_EQ(page.dropDown(IspFilterField::state).shownTexts(), (std::vector<std::string>{"ENG"}));
}

TEST_F(IspFilterBarTest, PicksFillTheFieldsAndOnlyTheProxyTabKeepsThePickedIspCode) {
  auto& page = buildWithCatalogue();
  auto& search = controller_->homeSearchViewModel;
  answer("/i/get_line_list", ok(json::array({linePayload("203.0.113.7")})));

  clickAt(page.filterBar().dropDownField(IspFilterField::country).entry());
  // Row 1 is the second country, GB; a pick fills the field and closes the list.
  pickRow(page.dropDown(IspFilterField::country), 1);
  EXPECT_EQ(search.countryController.get(), "GB");
  EXPECT_EQ(page.filterBar().dropDownField(IspFilterField::country).entry().get_text(), "GB");
  EXPECT_FALSE(search.showCountrySearch.get());

  // ISPs of no country, then picked on the proxy tab and searched: the code goes out.
  search.selectCountry("US");
  clickAt(page.filterBar().dropDownField(IspFilterField::isp).entry());
  // After US is selected, row 1 of the ISP list is Verizon; Search sends its code AS701 rather
  // than its name.
  pickRow(page.dropDown(IspFilterField::isp), 1);
  EXPECT_EQ(search.ispController.get(), "Verizon");
  clickAt(page.filterBar().searchButton());
  ASSERT_TRUE(waitForRequests("/i/get_line_list", 1));
  EXPECT_EQ(field(requestsTo("/i/get_line_list").back(), "isp"), "AS701");

  // One more character: the name no longer names the picked ISP.
  typeInto(page.filterBar().dropDownField(IspFilterField::isp).entry(), "x");
  clickAt(page.filterBar().searchButton());
  ASSERT_TRUE(waitForRequests("/i/get_line_list", 2));
  EXPECT_EQ(field(requestsTo("/i/get_line_list").back(), "isp"), "");

  // Picked again; then on the today tab a pick sets the field only and
  // the proxy tab keeps its code.
  page.filterBar().dropDownField(IspFilterField::isp).entry().set_text("");
  clickAt(page.filterBar().dropDownField(IspFilterField::isp).entry());
  pickRow(page.dropDown(IspFilterField::isp), 1);
  EXPECT_EQ(controller_->proxyListFilter.get().isp, "AS701");
  clickAt(page.listTypeBar().tab(2));
  clickAt(page.filterBar().dropDownField(IspFilterField::isp).entry());
  // Row 0 on the today tab is Comcast; this pick changes the field but leaves the proxy tab's
  // stored filter at AS701.
  pickRow(page.dropDown(IspFilterField::isp), 0);
  EXPECT_EQ(search.ispController.get(), "Comcast");
  EXPECT_EQ(controller_->proxyListFilter.get().isp, "AS701");
}

TEST_F(IspFilterBarTest, SearchOnTheProxyTabShowsTheRowsAndSaysHowItWent) {
  auto& page = buildIspPage();
  struct Case {
    json lines;
    std::pair<ToastKind, std::string> toast;
  };
  // A non-empty answer gives a success toast; an empty one gives an info toast asking to check the
  // criteria.
  const std::vector<Case> cases{
      {json::array({linePayload("203.0.113.7"), linePayload("198.51.100.2")}),
       {ToastKind::Success, "ProxyList search success"}},
      {json::array(),
       {ToastKind::Info, "Proxy list is empty, please check if the search criteria you enter are correct"}},
  };
  for (const auto& c : cases) {
    // Events are cleared per case so the first case's toast cannot satisfy the second.
    feedback_->events.clear();
    answer("/i/get_line_list", ok(c.lines));
    const auto before = countRequests("/i/get_line_list");
    clickAt(page.filterBar().searchButton());
    ASSERT_TRUE(waitForRequests("/i/get_line_list", before + 1));
    ASSERT_TRUE(runUntil([&] { return hasToast(c.toast.first, c.toast.second); })) << c.toast.second;
    // The proxy list shows one row per line in the answer: 2, then 0.
    EXPECT_EQ(page.proxyListView().rows().size(), c.lines.size());
  }
}

}  // namespace
}  // namespace orvex::testing
