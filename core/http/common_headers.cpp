/*
 * Builds the header list sent with every service request from the current context values, leaving
 * out any header whose value is empty.
 */
#include "orvex/http/request_context.hpp"

namespace orvex {

HeaderList buildCommonHeaders(const RequestContextValues& values) {
  // An empty code counts as en; zh sets the language header to zh_hk and any other code sets en,
  // while lang carries the code itself.
  const std::string lang = values.languageCode.empty() ? "en" : values.languageCode;
  const HeaderList all = {
      {"session-id", values.sessionId},
      {"platform", "mac"},
      {"language", lang == "zh" ? "zh_hk" : "en"},
      {"lang", lang},
      {"channel", "normal"},
      {"uid", values.userName},
      {"username", values.userName},
      {"union-id", values.machineId},
      {"version", values.buildNumber},
      {"oem", "vuvudozezi"},
      {"timestamp", std::to_string(values.timestamp)},
  };
  HeaderList sent;
  sent.reserve(all.size());
  for (const auto& header : all) {
    if (!header.second.empty()) sent.push_back(header);
  }
  return sent;
}

}  // namespace orvex
