/*
 * Implements ObjectReader and the number helpers it relies on. A reader keeps a pointer to the
 * object it was built from plus a sticky ok_ flag. Each required reader delegates to its optional
 * counterpart and, when that finds nothing, clears ok_ and returns a neutral default ("", 0 or
 * false). member() is the one lookup point, and it treats null like absent. asInteger and
 * numberToDecimalText branch on the number kind that nlohmann stores.
 */
#include "orvex/records/json_fields.hpp"

#include <charconv>
#include <cmath>
#include <limits>

namespace orvex::json_fields {

ObjectReader::ObjectReader(const nlohmann::json& value) {
  if (value.is_object()) {
    // Only the address is kept, so the JSON value must outlive the reader.
    object_ = &value;
  } else {
    // object_ stays nullptr, so member() returns nullptr for every key and each read comes back
    // empty.
    ok_ = false;
  }
}

const nlohmann::json* ObjectReader::member(std::string_view key) const {
  if (object_ == nullptr) return nullptr;
  auto found = object_->find(std::string(key));
  // An explicit null counts the same as a missing key.
  if (found == object_->end() || found->is_null()) return nullptr;
  return &*found;
}

std::string ObjectReader::requiredText(std::string_view key) {
  // ok_ is never set back to true, so one failed field is enough to fail the whole object.
  if (auto text = optionalText(key)) return std::move(*text);
  ok_ = false;
  return {};
}

std::int64_t ObjectReader::requiredInteger(std::string_view key) {
  if (auto number = optionalInteger(key)) return *number;
  ok_ = false;
  return 0;
}

bool ObjectReader::requiredBoolean(std::string_view key) {
  if (auto flag = optionalBoolean(key)) return *flag;
  ok_ = false;
  return false;
}

std::string ObjectReader::requiredNumberOrText(std::string_view key) {
  const auto* value = member(key);
  if (value != nullptr) {
    if (value->is_string()) return value->get<std::string>();
    // Floats are truncated, so 12.9 gives "12"; a boolean, array or object gives nothing and fails
    // the field.
    if (auto text = numberToDecimalText(*value)) return std::move(*text);
  }
  ok_ = false;
  return {};
}

std::optional<std::string> ObjectReader::optionalText(std::string_view key) const {
  const auto* value = member(key);
  // The read is const and leaves ok_ alone, so a mistyped optional field only comes back empty.
  if (value == nullptr || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

std::optional<std::int64_t> ObjectReader::optionalInteger(std::string_view key) const {
  const auto* value = member(key);
  if (value == nullptr) return std::nullopt;
  return asInteger(*value);
}

std::optional<double> ObjectReader::optionalNumber(std::string_view key) const {
  const auto* value = member(key);
  if (value == nullptr || !value->is_number()) return std::nullopt;
  // Integers are accepted too and are returned converted, so 5 gives 5.0.
  return value->get<double>();
}

std::optional<bool> ObjectReader::optionalBoolean(std::string_view key) const {
  const auto* value = member(key);
  if (value == nullptr || !value->is_boolean()) return std::nullopt;
  return value->get<bool>();
}

std::optional<std::int64_t> asInteger(const nlohmann::json& value) {
  // nlohmann stores non-negative parsed integers as unsigned, so 42 takes this branch;
  // 9223372036854775808 exceeds int64 and gives nothing.
  if (value.is_number_unsigned()) {
    auto number = value.get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return std::nullopt;
    }
    return static_cast<std::int64_t>(number);
  }
  // Negative integers arrive here; 3.0 is stored as a float, so it matches neither branch and
  // gives nothing.
  if (value.is_number_integer()) return value.get<std::int64_t>();
  return std::nullopt;
}

std::optional<std::string> numberToDecimalText(const nlohmann::json& value) {
  if (value.is_number_unsigned()) return std::to_string(value.get<std::uint64_t>());
  if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
  if (!value.is_number_float()) return std::nullopt;
  // Truncate, then print in fixed notation: shortest digits that read back
  // to the same double, padded with zeros, so huge values never get an
  // exponent and -0.5 does not become "-0".
  double whole = std::trunc(value.get<double>());
  // Truncation turns -0.5 into -0.0, which equals 0.0, so the result is "0" rather than "-0";
  // infinities and NaN also give "0".
  if (whole == 0.0 || !std::isfinite(whole)) return std::string("0");
  // The largest finite double has 309 integer digits, so fixed notation with a sign fits in 400
  // bytes.
  char buffer[400];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, whole, std::chars_format::fixed);
  if (error != std::errc{}) return std::nullopt;
  return std::string(buffer, end);
}

}  // namespace orvex::json_fields
