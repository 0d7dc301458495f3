/*
 * Parses engine datagrams into JSON and turns report elements into history entries for the today
 * list. The receipt time replaces the element's bind time, and ping, status and selection are
 * overwritten.
 */
#include "orvex/bridge/engine_report.hpp"

#include <glib.h>

#include <random>

namespace orvex {

// Invalid UTF-8 or JSON gives nullopt. Valid JSON gives a report whose elements are filled only
// for an object with integer code 0 and an array "data"; for example {"code":1,"data":[…]} gives
// no elements.
std::optional<ParsedEngineReport> parseEngineReport(std::string_view datagram) {
  if (!g_utf8_validate(datagram.data(), static_cast<gssize>(datagram.size()), nullptr)) return std::nullopt;
  ParsedEngineReport report;
  report.value = nlohmann::json::parse(datagram, nullptr, /*allow_exceptions=*/false);
  if (report.value.is_discarded()) return std::nullopt;
  if (!report.value.is_object()) return report;
  auto code = report.value.find("code");
  auto data = report.value.find("data");
  if (code == report.value.end() || !code->is_number_integer() || code->get<std::int64_t>() != 0) return report;
  if (data == report.value.end() || !data->is_array()) return report;
  for (const auto& element : *data) report.elements.push_back(element);
  return report;
}

std::optional<TodayListModel> makeApiHistoryEntry(const nlohmann::json& element, std::int64_t receivedAt,
                                                  const std::function<int()>& randomPing) {
  // bind_time is required by the record but replaced by the time of receipt:
  // the engine's value is not what the history shows.
  nlohmann::json withTime = element;
  if (withTime.is_object() && !withTime.contains("bind_time")) withTime["bind_time"] = receivedAt;
  auto entry = TodayListModel::fromJson(withTime);
  if (!entry) return std::nullopt;
  // These fields are set no matter what the element held.
  entry->ping = std::to_string(randomPing());
  entry->status = "Online";
  entry->usable = true;
  entry->bindTime = std::to_string(receivedAt);
  entry->isSelected = false;
  return entry;
}

// One generator per thread, seeded once; the distribution's bounds are inclusive, so values run
// from 30 to 98.
int randomPingValue() {
  thread_local std::mt19937 generator{std::random_device{}()};
  return std::uniform_int_distribution<int>(30, 98)(generator);
}

}  // namespace orvex
