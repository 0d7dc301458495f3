#pragma once
#include <string>
#include <vector>

namespace orvex::service {

// `orvex-service admin [--data-dir DIR] <command> ...`; returns the exit status.
int runAdmin(const std::vector<std::string>& args);

}  // namespace orvex::service
