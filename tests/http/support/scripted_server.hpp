#pragma once
#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "test_ca.hpp"

namespace orvex::testing {

using HeaderPairs = std::vector<std::pair<std::string, std::string>>;

struct RecordedRequest {
  std::string method;
  std::string path;
  HeaderPairs headers;  // in the order they arrived
  std::string body;

  std::optional<std::string> header(const std::string& name) const;
  // The form body split at "&" and "=", each part URI-unescaped, in order.
  // A bare name gives an entry with an empty value.
  HeaderPairs form() const;
};

struct ScriptedAnswer {
  unsigned status = 200;
  std::string contentType = "application/json";
  std::string body;
  std::chrono::milliseconds delay{0};  // answer only after this long
  std::string location;                // sent as "Location" when not empty
};

// An HTTP server on 127.0.0.1 (any free port), plain or TLS, running its own
// main loop on its own thread so that the client under test can run the UI
// loop undisturbed. Records every request and answers what the test scripted
// for the path; unscripted paths get 404 with a text body.
class ScriptedServer {
 public:
  enum class Transport { Plain, Tls };

  explicit ScriptedServer(Transport transport = Transport::Plain, const TestPki* pki = nullptr);
  ~ScriptedServer();
  ScriptedServer(const ScriptedServer&) = delete;
  ScriptedServer& operator=(const ScriptedServer&) = delete;

  bool ok() const { return port_ != 0; }
  const std::string& startError() const { return startError_; }
  unsigned port() const { return port_; }
  // "http://127.0.0.1:<port>" or "https://127.0.0.1:<port>".
  std::string baseUrl() const;

  void answer(const std::string& path, ScriptedAnswer answer);
  // The envelope is sent with its keys in the order given.
  void answerEnvelope(const std::string& path, const nlohmann::ordered_json& envelope);
  // Decides answers for paths without a fixed one.
  void setFallback(std::function<ScriptedAnswer(const RecordedRequest&)> fallback);

  std::vector<RecordedRequest> requests() const;
  std::size_t requestCount() const;
  std::optional<RecordedRequest> lastRequestTo(const std::string& path) const;

 private:
  struct Context;
  void run(Transport transport, const TestPki* pki);
  ScriptedAnswer decide(const RecordedRequest& request);

  Context* context_ = nullptr;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable started_;
  bool ready_ = false;
  unsigned port_ = 0;
  bool tls_ = false;
  std::string startError_;
  std::map<std::string, ScriptedAnswer> answers_;
  std::function<ScriptedAnswer(const RecordedRequest&)> fallback_;
  std::vector<RecordedRequest> requests_;
};

}  // namespace orvex::testing
