#pragma once
// Lists of records as JSON arrays.
//
//   auto lines = orvex::readList<orvex::LineModel>(answer["data"]);
//   if (!lines) { /* not an array, or one element was rejected */ }
//   nlohmann::ordered_json array = orvex::writeList(*lines);
//
// A list is all-or-nothing: one rejected element rejects the whole value, so a
// caller either gets every record or keeps what it had.
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

namespace orvex {

template <typename T>
std::optional<std::vector<T>> readList(const nlohmann::json& value) {
  if (!value.is_array()) return std::nullopt;
  std::vector<T> records;
  records.reserve(value.size());
  for (const auto& element : value) {
    auto record = T::fromJson(element);
    if (!record) return std::nullopt;
    records.push_back(std::move(*record));
  }
  return records;
}

template <typename T>
nlohmann::ordered_json writeList(const std::vector<T>& records) {
  auto array = nlohmann::ordered_json::array();
  for (const auto& record : records) array.push_back(record.toJson());
  return array;
}

}  // namespace orvex
