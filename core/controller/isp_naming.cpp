/*
 * Attaches display names to ISP entries grouped by country, using key-to-name lines from an ASN
 * list, and runs that matching on a worker through TaskIsolate. Each entry's first value is looked
 * up as a key; a hit sets the entry's "name". Dropped items: entries that are not objects, empty
 * entries, entries left with fewer than two fields, and countries whose value is not an array. A
 * non-object map yields an empty object.
 */
#include "orvex/controller/isp_naming.hpp"

#include <string_view>
#include <unordered_map>

#include "orvex/common/logger.hpp"
#include "orvex/bridge/task_isolate.hpp"

namespace orvex {

template <typename Json>
Json mateOrvexAnsTxt(Json ispMap, const std::vector<AsnEntry>& ansList) {
  if (!ispMap.is_object()) return Json::object();
  // Later lines override earlier ones, as if every line were applied in
  // file order.
  std::unordered_map<std::string_view, std::string_view> names;
  // The map holds views into ansList's strings, so they must stay alive until matching ends.
  names.reserve(ansList.size());
  for (const auto& line : ansList) names[line.key] = line.name;

  Json named = Json::object();
  for (auto& [country, entries] : ispMap.items()) {
    if (!entries.is_array()) {
      Logger::line("ISP list of \"" + country + "\" is not a list; dropped");
      continue;
    }
    Json kept = Json::array();
    for (auto& entry : entries) {
      if (!entry.is_object() || entry.empty()) continue;
      const auto& firstValue = entry.begin().value();
      if (firstValue.is_string()) {
        if (auto found = names.find(firstValue.template get_ref<const std::string&>()); found != names.end()) {
          entry["name"] = std::string(found->second);
        }
      }
      // A one-field entry with no matching name is dropped; one that gained "name" now has two
      // fields and is kept.
      if (entry.size() >= 2) kept.push_back(std::move(entry));
    }
    named[country] = std::move(kept);
  }
  return named;
}

template nlohmann::json mateOrvexAnsTxt(nlohmann::json, const std::vector<AsnEntry>&);
template nlohmann::ordered_json mateOrvexAnsTxt(nlohmann::ordered_json, const std::vector<AsnEntry>&);

AnswerJson mateOrvexAnsTxt(const IspListResult& input) { return mateOrvexAnsTxt(input.ispMap, input.ansList); }

void getDataByIsolate(IspListResult input, std::function<void(AnswerJson)> done) {
  // A free function: the worker gets a copy of the input and nothing else.
  AnswerJson (*match)(const IspListResult&) = &mateOrvexAnsTxt;
  TaskIsolate::addIsolateTask<AnswerJson, IspListResult>(
      match, std::move(input), [done = std::move(done)](IsolateResult<AnswerJson> result) {
        // Failures are only logged and done is not called, so the caller gets no completion.
        if (!result.ok()) {
          Logger::line("ISP naming failed: " + result.error);
          return;
        }
        Logger::line("------------------------------got ispMap--------------------------------");
        if (done) done(std::move(*result.value));
      });
}

}  // namespace orvex
