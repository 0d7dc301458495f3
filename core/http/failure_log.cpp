/*
 * Formats a failed request as log lines: a ruled header, the base URL, path, code, parameters and
 * message, then a closing rule of 128 dashes.
 */
#include "orvex/http/failure_log.hpp"

namespace orvex {

std::vector<std::string> formatFailureLog(const std::string& baseUrl, const std::string& path, int code,
                                          const FormParams& params, const std::string& message) {
  const std::string rule(64, '-');
  // Parameters go through describeParamsForLog, which masks credential values.
  return {
      rule + "requestFail" + rule,
      "----------------baseUrl---" + baseUrl,
      "----------------url---" + path,
      "----------------code---" + std::to_string(code),
      "----------------parameters---" + describeParamsForLog(params),
      "----------------msg---" + message,
      std::string(128, '-'),
  };
}

}  // namespace orvex
