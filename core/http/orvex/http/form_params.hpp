#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace orvex {

// The parameters of one request, in the order they go into the form body.
// Values are texts; numbers are added in decimal.
class FormParams {
 public:
  using Entry = std::pair<std::string, std::string>;

  FormParams() = default;
  FormParams(std::initializer_list<Entry> entries) : entries_(entries) {}

  FormParams& add(std::string name, std::string value) {
    entries_.emplace_back(std::move(name), std::move(value));
    return *this;
  }
  FormParams& add(std::string name, const char* value) { return add(std::move(name), std::string(value)); }
  FormParams& add(std::string name, std::int64_t value) { return add(std::move(name), std::to_string(value)); }
  FormParams& add(std::string name, int value) { return add(std::move(name), static_cast<std::int64_t>(value)); }

  const std::vector<Entry>& entries() const { return entries_; }
  bool empty() const { return entries_.empty(); }

 private:
  std::vector<Entry> entries_;
};

// The form body: name=value pairs joined by "&", both in URI query-component
// encoding; a parameter with an empty value is written as its bare name.
std::string encodeForm(const FormParams& params);

// The parameters for the failure log: "{name: value, name: value}" with the
// values of credential parameters replaced by "***".
std::string describeParamsForLog(const FormParams& params);

}  // namespace orvex
