/*
 * Installs a Routes table on an httplib server so that every answer, including refusals and
 * failures, goes out through writeEnvelope. Each POST route first passes checkForm, which checks
 * size, content type and field text. It then runs its handler and turns any exception into a 500
 * envelope. Each API path answers GET with 405, and each page path answers POST with 405. The
 * error and exception handlers turn httplib's own statuses into envelopes.
 */
#include "routing.hpp"

#include <httplib.h>

#include <exception>

#include "form_input.hpp"
#include "orvex/common/logger.hpp"

namespace orvex::service {

namespace {

constexpr std::size_t kMaxBodyBytes = 8192;
constexpr std::size_t kMaxFieldBytes = 4096;

// Refuses requests whose form cannot be trusted before any handler sees it.
std::optional<Envelope> checkForm(const httplib::Request& req) {
  if (req.body.size() > kMaxBodyBytes) return fail(codes::kTooLarge, "Request body too large", 413);
  const std::string type = req.get_header_value("Content-Type");
  // An empty body is allowed with any Content-Type. rfind at position 0 is a prefix test, so
  // "application/x-www-form-urlencoded; charset=utf-8" passes.
  if (!req.body.empty() && type.rfind("application/x-www-form-urlencoded", 0) != 0) {
    return fail(codes::kBadRequest, "Expected a form-encoded body", 400);
  }
  for (const auto& [name, value] : req.params) {
    // Names over 64 bytes and values over 4096 bytes are refused before the text check runs.
    if (name.size() > 64 || value.size() > kMaxFieldBytes) return fail(codes::kBadRequest, "Form field too long", 400);
    if (!isCleanText(name, false) || !isCleanText(value, true)) {
      return fail(codes::kBadRequest, "Form field is not valid UTF-8 text", 400);
    }
  }
  return std::nullopt;
}

}  // namespace

void Routes::install(httplib::Server& server, bool logRequests) const {
  for (const auto& [path, handler] : posts_) {
    // Path and handler are copied into the closure so that the route no longer depends on this
    // Routes object once install returns.
    server.Post(path, [path = path, handler = handler, logRequests](const httplib::Request& req, httplib::Response& res) {
      if (auto refused = checkForm(req)) {
        writeEnvelope(res, *refused);
        return;
      }
      Envelope answer;
      try {
        answer = handler(req);
      } catch (const std::exception& e) {
        // Handlers report failures as envelopes; this is the last guard.
        Logger::line("service: " + path + " failed: " + e.what());
        answer = fail(codes::kInternal, "Internal error", 500);
      }
      if (logRequests) Logger::line("service: POST " + path + " -> " + std::to_string(answer.code));
      writeEnvelope(res, answer);
    });
    server.Get(path, [](const httplib::Request&, httplib::Response& res) {
      writeEnvelope(res, fail(codes::kMethodNotAllowed, "Method not allowed; use POST", 405));
    });
  }
  for (const auto& [path, html] : pages_) {
    server.Get(path, [html = html](const httplib::Request&, httplib::Response& res) {
      res.set_content(html, "text/html; charset=utf-8");
    });
    server.Post(path, [](const httplib::Request&, httplib::Response& res) {
      writeEnvelope(res, fail(codes::kMethodNotAllowed, "Method not allowed; use GET", 405));
    });
  }
  // Anything unrouted, and httplib's own refusals (oversized body, bad
  // request line), leave here as envelopes.
  server.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request& req, httplib::Response& res) {
    // A response that already has a body is left unchanged.
    if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
    if (res.status == 404) {
      writeEnvelope(res, fail(codes::kNotFound, "Unknown path: " + req.path, 404));
    } else if (res.status == 413) {
      writeEnvelope(res, fail(codes::kTooLarge, "Request body too large", 413));
    } else if (res.status == 405) {
      writeEnvelope(res, fail(codes::kMethodNotAllowed, "Method not allowed", 405));
    } else {
      const int status = res.status;
      // Other statuses keep their code: 5xx statuses map to kInternal and the rest to kBadRequest.
      writeEnvelope(res, fail(status >= 500 ? codes::kInternal : codes::kBadRequest, "Bad request", status));
    }
    return httplib::Server::HandlerResponse::Handled;
  }));
  server.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr) {
    Logger::line("service: unexpected failure on " + req.path);
    writeEnvelope(res, fail(codes::kInternal, "Internal error", 500));
  });
  // httplib refuses bodies above 65536 bytes with 413 before any handler runs, and the error
  // handler turns that into an envelope. Bodies of 8193 to 65536 bytes reach checkForm and get its
  // 413 envelope.
  server.set_payload_max_length(kMaxBodyBytes * 8);
}

}  // namespace orvex::service
