#pragma once
// Helpers of page and tab switching: restoring the shared location search
// from a view's filter, the extraction link, and which addresses may go to
// the browser.
#include <string>
#include <string_view>

#include "orvex/records/filter_model.hpp"

namespace orvex {

class HomePageController;

// Reloads the location search from the filter of `type` (1 proxy list,
// 2 today list, 3 favourites, 4 extraction link); other values do nothing.
// Each choice narrows the next list, so the order is country, state, city.
void vuvudOzeziTypeClick(HomePageController& controller, int type);

// The extraction link for `filter` on the LAN address `host`; the ISP
// parameter is "random" while the ISP field is empty.
std::string buildApiUrl(const FilterModel& filter, const std::string& host, bool ispFieldEmpty);

// An absolute http or https address (scheme compared ignoring case).
bool isBrowserAddress(std::string_view url);

}  // namespace orvex
