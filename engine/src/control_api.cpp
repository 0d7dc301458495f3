/*
 * Runs the engine's local HTTP control server with cpp-httplib. routes maps each path to a
 * ControlLogic call and writes its answer, mostly as JSON. start checks the port, builds and
 * configures a server, binds, then serves on its own thread; stop ends the server and joins that
 * thread, and the destructor calls stop. Errors raised by httplib and exceptions thrown in
 * handlers are both turned into JSON failure answers.
 */
#include "control_api.hpp"

#include <httplib.h>

#include <orvex/common/crypto_utils.hpp>
#include <orvex/common/logger.hpp>

#include "control_codes.hpp"

namespace orvex::engine {
namespace {

// Bodies over 64 KiB are refused by httplib before any handler runs, and the refusal then passes
// through the error handler.
constexpr std::size_t kMaxBody = 64 * 1024;
// At most four requests are handled at once, each on a pool thread.
constexpr int kRequestThreads = 4;

// Form fields of a POST body and query parameters alike; the first value of
// a repeated name counts.
FormFields fieldsOf(const httplib::Request& request) {
  FormFields fields;
  for (const auto& [name, value] : request.params) fields.emplace(name, value);
  return fields;
}

void answerJson(httplib::Response& response, const nlohmann::json& body) {
  response.set_content(answerText(body), "application/json");
}

}  // namespace

ControlApi::ControlApi(ControlLogic& logic) : logic_(logic) {}

ControlApi::~ControlApi() { stop(); }

void ControlApi::routes() {
  auto& server = *server_;
  server.Post("/api/set_port_session", [this](const httplib::Request& request, httplib::Response& response) {
    // The client descrambles this answer; every answer, refusals included,
    // is scrambled the same way.
    const auto body = logic_.setPortSession(fieldsOf(request));
    response.set_content(CryptoUtils::fromSettings().encryptPayload(answerText(body)), "text/plain");
  });
  server.Post("/api/del_port_session", [this](const httplib::Request& request, httplib::Response& response) {
    answerJson(response, logic_.delPortSession(fieldsOf(request)));
  });
  server.Post("/api/freed_proxy_port", [this](const httplib::Request&, httplib::Response& response) {
    answerJson(response, logic_.freeAllPorts());
  });
  // The links other programs (and browsers) open: GET, with POST accepted too.
  const auto batch = [this](const httplib::Request& request, httplib::Response& response) {
    const auto answer = logic_.batchGetIp(fieldsOf(request));
    // batchGetIp chooses the status and content type itself, so this route may answer with
    // something other than JSON.
    response.status = answer.httpStatus;
    response.set_content(answer.body, answer.contentType.c_str());
  };
  const auto freePorts = [this](const httplib::Request& request, httplib::Response& response) {
    const auto body = logic_.freePorts(fieldsOf(request));
    // Only the kInvalidRequest code turns into HTTP 400; every other answer keeps the default
    // status.
    if (body.value("code", 0) == kInvalidRequest) response.status = 400;
    answerJson(response, body);
  };
  const auto freeAll = [this](const httplib::Request&, httplib::Response& response) {
    answerJson(response, logic_.freeAllPorts());
  };
  server.Get("/api/batch_get_ip", batch);
  server.Post("/api/batch_get_ip", batch);
  server.Get("/api/free_port", freePorts);
  server.Post("/api/free_port", freePorts);
  server.Get("/api/free_all_port", freeAll);
  server.Post("/api/free_all_port", freeAll);

  server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
    const int status = response.status;
    // The status is kept and only the body is replaced, e.g. 413 for an oversized body gives
    // "Request refused (HTTP 413)".
    const std::string message = status == 404 ? "Unknown path or method" : "Request refused (HTTP " + std::to_string(status) + ")";
    answerJson(response, failure(kInvalidRequest, message));
  });
  server.set_exception_handler([](const httplib::Request& request, httplib::Response& response, std::exception_ptr error) {
    std::string what = "unknown error";
    try {
      // Rethrowing is how the message is read; exceptions not derived from std::exception keep
      // "unknown error".
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    orvex::Logger::line("[engine] control request " + request.path + " failed: " + what);
    response.status = 500;
    answerJson(response, failure(kInvalidRequest, "Internal error"));
  });
}

bool ControlApi::start(const std::string& address, std::int64_t port, std::string& error) {
  // Any running server is stopped first, so calling start again replaces it.
  stop();
  if (port < 1 || port > 65535) {
    error = "control port " + std::to_string(port) + " is out of range";
    return false;
  }
  server_ = std::make_unique<httplib::Server>();
  server_->new_task_queue = [] { return new httplib::ThreadPool(kRequestThreads); };
  server_->set_payload_max_length(kMaxBody);
  server_->set_read_timeout(10, 0);
  server_->set_write_timeout(10, 0);
  server_->set_keep_alive_timeout(2);
  routes();
  // On a bind failure server_ is reset, so a later stop does nothing.
  if (!server_->bind_to_port(address, static_cast<int>(port))) {
    error = "control API cannot listen on " + address + ":" + std::to_string(port);
    server_.reset();
    return false;
  }
  // The thread gets a raw pointer. stop joins the thread before resetting server_, so the server
  // outlives it.
  thread_ = std::thread([server = server_.get()] { server->listen_after_bind(); });
  // stop() only takes effect on a running server, so do not hand it out
  // before it runs.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Polls every millisecond for up to five seconds; start returns true even if the server is still
  // not running by then.
  while (!server_->is_running() && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void ControlApi::stop() {
  if (!server_) return;
  // The order matters: stop makes listen_after_bind return, the join waits for that, and only then
  // is the server freed.
  server_->stop();
  if (thread_.joinable()) thread_.join();
  server_.reset();
}

}  // namespace orvex::engine
