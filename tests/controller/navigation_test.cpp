// Page and tab switching, the drop-downs, the extraction link and the
// browser.
#include "controller_fixture.hpp"
#include "orvex/controller/navigation_utils.hpp"
#include "orvex/store/preference_keys.hpp"

namespace orvex::testing {
namespace {

// The catalogue holds two countries, and the first of them has two states. Each state has one
// city, so the city list can be checked once a state is chosen.
const char* kArea = R"([{"code":"US","name":"United States","state_list":[
  {"code":"NY","name":"New York","city_list":[{"code":"NewYork","name":"x"}]},
  {"code":"CA","name":"California","city_list":[{"code":"LosAngeles","name":"x"}]}]},
  {"code":"GB","name":"UK","state_list":[{"code":"ENG","name":"England","city_list":[{"code":"London","name":"x"}]}]}])";

// Offers a start that first saves the area catalogue.
class Navigation : public ControllerTest {
 protected:
  HomePageController& startWithCatalogue() {
    // The catalogue is saved before start so that startup loads it. The wait holds until both
    // countries reach the search model.
    prefs_->saveText(pref_keys::kAreaJson, kArea);
    auto& controller = start();
    EXPECT_TRUE(runUntil([&] { return controller.homeSearchViewModel.countryModels.get().size() == 2; }));
    return controller;
  }
};

TEST_F(Navigation, LeftNavigationSelectsExactlyOneEntry) {
  LeftNavigationViewModel model;
  EXPECT_TRUE(model.showIspProxyPage.get());
  // Index 3 selects the API proxy page and clears the other page flags. The selected entry gets
  // the blue icon and the light background, and the others get the gray icon at weight 400.
  model.leftNavigationClick(3);
  EXPECT_TRUE(model.showApiProxyPage.get());
  EXPECT_FALSE(model.showIspProxyPage.get());
  EXPECT_EQ(model.apiProxyLook.get().icon, "images/apiProxyIconBlue.png");
  EXPECT_EQ(model.apiProxyLook.get().background, "#F0F7FE");
  EXPECT_EQ(model.ispProxyLook.get().icon, "images/ispProxyIconGray.png");
  EXPECT_EQ(model.ispProxyLook.get().labelWeight, 400);
  // An index with no entry is ignored, so the selection stays at 3.
  model.leftNavigationClick(7);
  EXPECT_EQ(model.selectedIndex.get(), 3);
}

TEST_F(Navigation, SettingKeepsTheFieldsAndApiProxyRestoresItsFilter) {
  auto& controller = startWithCatalogue();
  auto& search = controller.homeSearchViewModel;
  search.countryController.set("typed");
  controller.showUserMenu.set(true);
  // Moving to the setting page (index 2) closes the user menu but leaves the typed search fields
  // as they are.
  controller.clickLeftButton(2);
  EXPECT_EQ(search.countryController.get(), "typed");
  EXPECT_FALSE(controller.showUserMenu.get());
  EXPECT_TRUE(controller.leftNavigationViewModel.showSettingPage.get());

  controller.apiProxyFilter.update([](FilterModel& f) {
    f.country = "US";
    f.state = "CA";
    f.ispName = "Comcast";
    f.postal = "90001";
  });
  // Entering the API proxy page copies apiProxyFilter into the search fields. It fills the start
  // port and count with 40000 and 1, although the filter set neither.
  controller.clickLeftButton(3);
  EXPECT_EQ(search.countryController.get(), "US");
  EXPECT_EQ(search.stateController.get(), "CA");
  EXPECT_EQ(search.ispController.get(), "Comcast");
  EXPECT_EQ(search.postalController.get(), "90001");
  EXPECT_EQ(search.apiStartPortController.get(), "40000");
  EXPECT_EQ(search.apiNumController.get(), "1");
  // The choices narrowed the lists: the cities of the chosen state.
  ASSERT_EQ(search.cityModels.get().size(), 1u);
  EXPECT_EQ(search.cityModels.get().front()->code, "LosAngeles");
}

TEST_F(Navigation, ReturningToTheIspPageRestoresTheCurrentTabsFilter) {
  auto& controller = startWithCatalogue();
  // The today list filter belongs to tab 2 of the ISP page. The steps select that tab, leave for
  // the setting page, type over the city and then come back.
  controller.todayListFilter.update([](FilterModel& f) { f.city = "London"; });
  controller.ispProxyTopNavigationClick(2);
  controller.clickLeftButton(2);
  controller.homeSearchViewModel.cityController.set("typed");
  // On page 1 the fields are loaded again from the current tab's filter. The typed city is
  // replaced by London, and the country is empty because that filter has none.
  controller.clickLeftButton(1);
  EXPECT_EQ(controller.homeSearchViewModel.cityController.get(), "London");
  EXPECT_EQ(controller.homeSearchViewModel.countryController.get(), "");  // from the filter, not the cascade
  EXPECT_TRUE(controller.ispProxyTopNavigationViewModel.tab(2).selected.get());
}

TEST_F(Navigation, BackgroundClickClosesDropDownsButNotDialogs) {
  auto& controller = start();
  controller.homeSearchViewModel.showCountrySearch.set(true);
  controller.showUserMenu.set(true);
  controller.showUpdateView.set(true);
  controller.showPortForwardList.set(true);
  // A background click closes only the drop-downs, here the country search and the user menu. The
  // update view and the port forward list stay open.
  controller.closeAllPopupView();
  EXPECT_FALSE(controller.homeSearchViewModel.showCountrySearch.get());
  EXPECT_FALSE(controller.showUserMenu.get());
  EXPECT_TRUE(controller.showUpdateView.get());
  EXPECT_TRUE(controller.showPortForwardList.get());
}

TEST_F(Navigation, OpeningOneDropDownClosesTheOthers) {
  auto& controller = start();
  controller.showCountrySearchView();
  controller.showUserMenu.set(true);
  // Opening the ISP search closes the country search and the user menu, so only one drop-down
  // shows at a time.
  controller.showIspSearchView();
  EXPECT_FALSE(controller.homeSearchViewModel.showCountrySearch.get());
  EXPECT_TRUE(controller.homeSearchViewModel.showIspSearch.get());
  EXPECT_FALSE(controller.showUserMenu.get());
}

TEST_F(Navigation, BrowserOpensOnlyWebAddresses) {
  auto& controller = start();
  // Only addresses with an http or https scheme, in any letter case, and something after "://"
  // reach the opener. Empty, file, javascript, ftp and bare-scheme addresses are dropped.
  for (const char* url : {"https://pay.example.test/desk", "HTTP://example.test/x", "", "file:///etc/passwd",
                          "javascript:alert(1)", "http://", "ftp://example.test"}) {
    controller.jumpBrowser(url);
  }
  EXPECT_EQ(opener_->opened, (std::vector<std::string>{"https://pay.example.test/desk", "HTTP://example.test/x"}));
}

TEST_F(Navigation, ExtractionLinkDefaultsAndIspRule) {
  FilterModel filter;
  filter.port = "40000";
  filter.num = "1";
  filter.dataType = "txt";
  // With nothing chosen, each location field and the isp are sent as random. The range spans every
  // IPv4 address, and port 10234 follows the host.
  EXPECT_EQ(buildApiUrl(filter, "10.231.0.2", true),
            "http://10.231.0.2:10234/api/batch_get_ip?num=1&country=random&state=random&city=random&isp=random"
            "&zip=random&t=txt&port=40000&startip=0.0.0.0&endip=255.255.255.255");
  filter.isp = "AS1";
  // When the third argument is true, a set isp is still sent as random.
  EXPECT_NE(buildApiUrl(filter, "h", true).find("&isp=random&"), std::string::npos);
  filter.isp = "";
  // When it is false, an empty isp is sent as an empty value instead of random.
  EXPECT_NE(buildApiUrl(filter, "h", false).find("&isp=&zip="), std::string::npos);
  filter.city = "New York";
  EXPECT_NE(buildApiUrl(filter, "", false).find("http://:10234/"), std::string::npos);
  EXPECT_NE(buildApiUrl(filter, "", false).find("&city=New York&"), std::string::npos);

  auto& controller = start();
  EXPECT_EQ(controller.homeSearchViewModel.apiUrlController.get().rfind("http://127.0.0.1:10234/api/batch_get_ip?num=1&", 0),
            0u);
}

}  // namespace
}  // namespace orvex::testing
