/*
 * Converts a port-table row to and from JSON, including up to four nested line records, each of
 * which may be absent. fromJson reads every member through one ObjectReader and rejects the row
 * when a required field or any present nested record is invalid. toJson writes the same keys in a
 * fixed order, with null for empty members.
 */
#include "orvex/records/port_forward_model.hpp"

#include "orvex/records/json_fields.hpp"

namespace orvex {

using json_fields::orNull;

namespace {

// A present nested record must be valid; null or absent leaves it empty.
template <typename T>
std::optional<T> readNested(json_fields::ObjectReader& in, std::string_view key) {
  const auto* value = in.member(key);
  if (value == nullptr) return std::nullopt;
  auto record = T::fromJson(*value);
  // The failure is recorded on the shared reader rather than returned, so fromJson keeps reading
  // and rejects the row at its single ok() check.
  if (!record) in.fail();
  return record;
}

template <typename T>
nlohmann::ordered_json writeNested(const std::optional<T>& record) {
  // An empty record becomes JSON null, so a written row always carries all four nested keys.
  return record ? record->toJson() : nlohmann::ordered_json(nullptr);
}

}  // namespace

std::optional<PortForwardModel> PortForwardModel::fromJson(const nlohmann::json& value) {
  json_fields::ObjectReader in(value);
  PortForwardModel row;
  row.type = in.optionalInteger("type");
  row.port = in.requiredText("port");
  row.bindIP = in.optionalText("bindIP");
  row.city = in.optionalText("city");
  row.lineModel = readNested<LineModel>(in, "lineModel");
  row.todayListModel = readNested<TodayListModel>(in, "todayListModel");
  row.favoriteListModel = readNested<FavoriteListModel>(in, "favoriteListModel");
  row.usedListModel = readNested<UsedListModel>(in, "usedListModel");
  // This one check covers the required port and all four nested records; any failure drops the
  // whole row.
  if (!in.ok()) return std::nullopt;
  return row;
}

nlohmann::ordered_json PortForwardModel::toJson() const {
  nlohmann::ordered_json out;
  out["type"] = orNull(type);
  out["port"] = port;
  out["bindIP"] = orNull(bindIP);
  out["city"] = orNull(city);
  out["lineModel"] = writeNested(lineModel);
  out["todayListModel"] = writeNested(todayListModel);
  out["favoriteListModel"] = writeNested(favoriteListModel);
  out["usedListModel"] = writeNested(usedListModel);
  return out;
}

}  // namespace orvex
