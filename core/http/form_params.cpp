#include "orvex/http/form_params.hpp"

#include <glib.h>

#include <array>
#include <string_view>

namespace orvex {
namespace {

// Only unreserved characters stay as they are; everything else, "+" "&" "="
// and blanks included, is percent-encoded so the server reads back exactly
// what was sent.
std::string escapeComponent(const std::string& text) {
  gchar* escaped = g_uri_escape_string(text.c_str(), nullptr, FALSE);
  std::string out = escaped != nullptr ? escaped : "";
  g_free(escaped);
  return out;
}

// Credentials never reach the diagnostic output.
constexpr std::array<std::string_view, 3> kMaskedParams = {"password", "pwd", "session-id"};

bool isMasked(const std::string& name) {
  for (auto masked : kMaskedParams) {
    if (name == masked) return true;
  }
  return false;
}

}  // namespace

std::string encodeForm(const FormParams& params) {
  std::string body;
  bool first = true;
  for (const auto& [name, value] : params.entries()) {
    if (!first) body += '&';
    first = false;
    body += escapeComponent(name);
    if (!value.empty()) {
      body += '=';
      body += escapeComponent(value);
    }
  }
  return body;
}

std::string describeParamsForLog(const FormParams& params) {
  std::string out = "{";
  bool first = true;
  for (const auto& [name, value] : params.entries()) {
    if (!first) out += ", ";
    first = false;
    out += name;
    out += ": ";
    out += isMasked(name) ? std::string("***") : value;
  }
  out += "}";
  return out;
}

}  // namespace orvex
