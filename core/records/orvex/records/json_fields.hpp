#pragma once
// Field readers and writers shared by the record readers and writers.
//
// A reader walks one JSON object. Required fields that are absent, null or of
// another type mark the reader as failed; optional fields that are absent or
// null stay empty. An optional field of another type is also left empty (an
// object is rejected only for its required fields), so one odd field from the
// service never drops a whole list. Nested records and sub-lists are the
// exception: present but not a valid record (or list), they reject the owner.
//
// "integer" means a JSON number written without fraction or exponent that fits
// into int64; "number" means any JSON number.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace orvex::json_fields {

class ObjectReader {
 public:
  // A value that is not an object makes the reader failed from the start.
  explicit ObjectReader(const nlohmann::json& value);

  bool ok() const { return ok_; }

  std::string requiredText(std::string_view key);
  std::int64_t requiredInteger(std::string_view key);
  bool requiredBoolean(std::string_view key);
  // "bind_time": a number becomes its decimal text, a text is taken as is.
  std::string requiredNumberOrText(std::string_view key);

  std::optional<std::string> optionalText(std::string_view key) const;
  std::optional<std::int64_t> optionalInteger(std::string_view key) const;
  std::optional<double> optionalNumber(std::string_view key) const;
  std::optional<bool> optionalBoolean(std::string_view key) const;

  // The member itself when present and not null, else nullptr.
  const nlohmann::json* member(std::string_view key) const;
  // Marks the object as rejected (a nested record or list failed).
  void fail() { ok_ = false; }

 private:
  const nlohmann::json* object_ = nullptr;
  bool ok_ = true;
};

// Decimal text of a JSON number without fraction or exponent: integers as
// written, floating-point values truncated toward zero ("1.7e9" ->
// "1700000000", "-2.5" -> "-2", "1e300" -> all 301 digits). Nothing for
// non-numbers.
std::optional<std::string> numberToDecimalText(const nlohmann::json& value);

// Integer per the rule above; nothing for fractions, floats and unsigned
// values beyond int64.
std::optional<std::int64_t> asInteger(const nlohmann::json& value);

// Writes a value or JSON null.
template <typename T>
nlohmann::ordered_json orNull(const std::optional<T>& value) {
  if (value) return nlohmann::ordered_json(*value);
  return nullptr;
}

}  // namespace orvex::json_fields
