#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <variant>

namespace orvex {

// Answers keep the service's key order: some payloads are maps whose order
// the client shows (the ISP lists of every country, one after another).
using AnswerJson = nlohmann::ordered_json;

// An answer's body as the envelope rules see it: nothing (empty body), a
// decoded JSON value (the answer declared a JSON content type and parsed), or
// text (anything else, kept undecoded).
using ResponseBody = std::variant<std::monostate, AnswerJson, std::string>;

struct HttpAnswer {
  unsigned status = 0;
  std::string contentType;
  std::string text;   // the raw body, for callers that read it themselves
  ResponseBody body;  // `text` decoded per the content type
};

// Builds the ResponseBody of a raw answer.
ResponseBody decodeBody(const std::string& contentType, const std::string& text);

}  // namespace orvex
