#include "orvex/http/http_answer.hpp"

#include <algorithm>
#include <cctype>

namespace orvex {
namespace {

bool isJsonContentType(std::string type) {
  std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::tolower(c); });
  if (auto semicolon = type.find(';'); semicolon != std::string::npos) type.resize(semicolon);
  while (!type.empty() && std::isspace(static_cast<unsigned char>(type.back()))) type.pop_back();
  if (type == "application/json" || type == "text/json") return true;
  return type.size() > 5 && type.ends_with("+json");
}

}  // namespace

ResponseBody decodeBody(const std::string& contentType, const std::string& text) {
  if (text.empty()) return std::monostate{};
  if (isJsonContentType(contentType)) {
    AnswerJson decoded = AnswerJson::parse(text, nullptr, /*allow_exceptions=*/false);
    // A body that claims JSON but does not parse stays text; the envelope
    // rules then drop it like any other undecodable answer.
    if (!decoded.is_discarded()) return decoded;
  }
  return text;
}

}  // namespace orvex
