#pragma once
#include <string>
#include <vector>

#include "orvex/http/form_params.hpp"

namespace orvex {

// The diagnostic block written for every transport failure, one entry per
// line. Credential parameters are masked (see describeParamsForLog).
std::vector<std::string> formatFailureLog(const std::string& baseUrl, const std::string& path, int code,
                                          const FormParams& params, const std::string& message);

}  // namespace orvex
