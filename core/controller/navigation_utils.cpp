/*
 * Helpers for the controller's navigation. They copy a stored filter into the location search
 * fields and drop-downs, build the extraction link from a filter, and check that an address is an
 * http or https page.
 */
#include "orvex/controller/navigation_utils.hpp"

#include "orvex/controller/home_page_controller.hpp"
#include "orvex/controller/text_match.hpp"

namespace orvex {
namespace {

// The result refers to one of the arguments, so both must outlive its use. Here that is a filter
// field or a static default used at once in a concatenation.
const std::string& orDefault(const std::string& value, const std::string& fallback) {
  return value.empty() ? fallback : value;
}

}  // namespace

void vuvudOzeziTypeClick(HomePageController& controller, int type) {
  const Observable<FilterModel>* source = nullptr;
  switch (type) {
    case 1: source = &controller.proxyListFilter; break;
    case 2: source = &controller.todayListFilter; break;
    case 3: source = &controller.favoriteListFilter; break;
    case 4: source = &controller.apiProxyFilter; break;
    // Any type other than 1..4 leaves every field untouched.
    default: return;
  }
  const FilterModel filter = source->get();
  HomeSearchViewModel& search = controller.homeSearchViewModel;

  // Country, then state, then city: each non-empty select runs the cascade before the next level
  // is searched, so the state and city lists are narrowed within the chosen scope.
  search.searchCountry(filter.country);
  if (!filter.country.empty()) search.selectCountry(filter.country);
  search.searchState(filter.state);
  if (!filter.state.empty()) search.selectState(filter.state);
  search.searchCity(filter.city);
  if (!filter.city.empty()) search.selectCity(filter.city);
  search.searchIsp(filter.ispName);

  // The text fields are set after the searches and selections, so they end up holding the stored
  // filter's text.
  search.countryController.set(filter.country);
  search.stateController.set(filter.state);
  search.cityController.set(filter.city);
  search.ispController.set(filter.ispName);
  search.postalController.set(filter.postal);
  search.startIpController.set(filter.startIp);
  search.endIpController.set(filter.endIp);
  if (type == 4) {
    // Only the API filter's port and count are copied.
    search.apiStartPortController.set(filter.port);
    search.apiNumController.set(filter.num);
  }
}

std::string buildApiUrl(const FilterModel& filter, const std::string& host, bool ispFieldEmpty) {
  static const std::string kRandom = "random";
  static const std::string kOne = "1";
  static const std::string kTxt = "txt";
  static const std::string kPort = "40000";
  static const std::string kFirst = "0.0.0.0";
  static const std::string kLast = "255.255.255.255";
  std::string url = "http://" + host + ":10234/api/batch_get_ip";
  url += "?num=" + orDefault(filter.num, kOne);
  url += "&country=" + orDefault(filter.country, kRandom);
  url += "&state=" + orDefault(filter.state, kRandom);
  url += "&city=" + orDefault(filter.city, kRandom);
  // When the ISP field has text, filter.isp is used as is, with no default.
  url += "&isp=" + (ispFieldEmpty ? kRandom : filter.isp);
  url += "&zip=" + orDefault(filter.postal, kRandom);
  url += "&t=" + orDefault(filter.dataType, kTxt);
  url += "&port=" + orDefault(filter.port, kPort);
  url += "&startip=" + orDefault(filter.startIp, kFirst);
  url += "&endip=" + orDefault(filter.endIp, kLast);
  return url;
}

bool isBrowserAddress(std::string_view url) {
  for (std::string_view scheme : {"http://", "https://"}) {
    if (url.size() > scheme.size() && equalsIgnoringCase(url.substr(0, scheme.size()), scheme)) return true;
  }
  return false;
}

}  // namespace orvex
