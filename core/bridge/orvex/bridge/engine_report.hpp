#pragma once
// Reading one UDP report of the engine: UTF-8 JSON {"code": 0, "data": [..]}
// whose elements carry the today-list keys. No sockets here.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "orvex/records/today_list_model.hpp"

namespace orvex {

struct ParsedEngineReport {
  nlohmann::json value;  // the decoded datagram (for the log line)
  // The report's entries in message order; empty when the report is not one
  // to act on (code other than 0, empty or missing data list, no element
  // that reads as a today-list record).
  std::vector<nlohmann::json> elements;
};

// Nothing when the bytes are not UTF-8 JSON.
std::optional<ParsedEngineReport> parseEngineReport(std::string_view datagram);

// An API history entry from one report element: the record's fields, a ping
// from `randomPing`, status "Online", usable, and `receivedAt` (seconds since
// 1970) as the bind time. Nothing when the element is not a today-list
// record.
std::optional<TodayListModel> makeApiHistoryEntry(const nlohmann::json& element, std::int64_t receivedAt,
                                                  const std::function<int()>& randomPing);

// A ping drawn uniformly from 30 to 98.
int randomPingValue();

}  // namespace orvex
