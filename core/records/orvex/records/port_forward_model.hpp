#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "orvex/records/favorite_list_model.hpp"
#include "orvex/records/line_model.hpp"
#include "orvex/records/today_list_model.hpp"
#include "orvex/records/used_list_model.hpp"

namespace orvex {

// One slot of the local port table, stored as an array under
// "PortForwardListData". A slot is used when `bindIP` is present and
// non-empty; `type` only tells where the line came from (0 free, 1 proxy
// list, 2 today list, 3 favourites).
struct PortForwardModel {
  std::optional<std::int64_t> type;
  std::string port;  // decimal text
  std::optional<std::string> bindIP;
  std::optional<std::string> city;
  std::optional<LineModel> lineModel;
  std::optional<TodayListModel> todayListModel;
  std::optional<FavoriteListModel> favoriteListModel;
  std::optional<UsedListModel> usedListModel;

  bool isUsed() const { return bindIP && !bindIP->empty(); }

  // A nested record that is present but rejected rejects the slot.
  static std::optional<PortForwardModel> fromJson(const nlohmann::json& value);
  // Order: type, port, bindIP, city, lineModel, todayListModel,
  // favoriteListModel, usedListModel; empty members as null.
  nlohmann::ordered_json toJson() const;

  bool operator==(const PortForwardModel&) const = default;
};

}  // namespace orvex
