#pragma once
// Shared by the catalogue's translation units; not part of the public API.
#include <glib.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "orvex/http/request.hpp"

namespace orvex::repository_detail {

// A failure callback that does nothing: the failure still shows its toast.
inline Request::Fail toastOnly() {
  return [](int, const std::string&) {};
}

// An answer the service gave but the client cannot use. Only the path and
// the reason are logged: payloads may carry account data.
inline void logUnusable(const std::string& path, const char* why) {
  g_log("orvex-http", G_LOG_LEVEL_WARNING, "answer of %s not used: %s", path.c_str(), why);
}

// Null, "", [] and {} carry nothing.
inline bool isEmptyPayload(const std::optional<AnswerJson>& payload) {
  if (!payload || payload->is_null()) return true;
  if (payload->is_string()) return payload->get_ref<const std::string&>().empty();
  if (payload->is_array() || payload->is_object()) return payload->empty();
  return false;
}

}  // namespace orvex::repository_detail
