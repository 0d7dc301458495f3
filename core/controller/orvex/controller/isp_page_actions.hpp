#pragma once
// What the ISP proxy page's controls do beyond the list queries: the filter
// fields' edits and picks, the Search button, the favourite remarks, the
// bottom bar (manual refresh, minutes field, auto-refresh box) and the texts
// the lists show. Screens call these and read the controller's fields.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "orvex/records/records.hpp"

namespace orvex {

class HomePageController;

// The four filter fields that offer a drop-down list, and the zip field.
enum class IspFilterField { country, state, city, isp, postal };

// The user changed a filter field's text (not the core filling it): narrow
// the field's offered entries; an edited ISP name no longer names the ISP
// code picked on the Proxy List tab, so that code is cleared.
void ispFilterFieldEdited(HomePageController& controller, IspFilterField field, const std::string& text);

// An entry of a field's drop-down was picked (index into the offered list);
// an index past the list does nothing. An ISP picked while the Proxy List
// tab is shown also becomes that tab's ISP code.
void ispFilterEntryPicked(HomePageController& controller, IspFilterField field, std::size_t index);

// The Search button: the Search action of the selected tab.
void searchIspTab(HomePageController& controller);

// Saves a favourite's remark when `remark` is not empty; once the service
// accepts it, the favourite (same ip and sn) carries the remark and the
// list redraws. A refused save changes nothing and says nothing.
void saveFavoriteRemark(HomePageController& controller, const FavoriteListModel& record, const std::string& remark);

// Bottom bar.
// "Refresh": the balance, then the current tab's list.
void refreshIspTab(HomePageController& controller);
// The minutes field changed: a number above 0 becomes the stored refresh
// time; anything else changes nothing. A running timer keeps its period.
void refreshTimeEdited(HomePageController& controller, const std::string& text);
// The auto-refresh box changed: stores the setting (minutes from the field,
// or the current ones when it holds no number above 0) and restarts or
// stops the timer.
void autoRefreshToggled(HomePageController& controller, bool on);
// Entries of the current tab; nothing for an unknown tab.
std::optional<std::size_t> ispTabEntryCount(const HomePageController& controller);

// Texts of the list cells.
// "203.0.113.7" -> "203.0.***.***"; fewer than three pieces stay as they are.
std::string maskProxyIp(const std::string& ip);
// Bind time (seconds since 1970, decimal text) as local "MM-DD hh:mm:ss";
// "" when it is not a number.
std::string extractTimeText(const std::string& bindTime);
// A line counts as online only with the status "Online".
inline bool isOnline(const std::optional<std::string>& status) { return status && *status == "Online"; }

}  // namespace orvex
