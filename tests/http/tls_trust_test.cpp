// Certificates are always verified: a server is reached over TLS only when
// the system store or the configured extra CA vouches for it, under the name
// the client asked for.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "http_test_support.hpp"
#include "orvex/http/http_request.hpp"
#include "orvex/http/net_error.hpp"
#include "scripted_server.hpp"
#include "temp_dir.hpp"

namespace orvex {
namespace {

using namespace std::chrono_literals;

// Which callbacks fired: an error code, an answer status, and whether completion ran.
struct Result {
  bool completed = false;
  std::optional<unsigned> status;
  std::optional<int> errorCode;
};

// Sends one request with a fresh client that trusts extraCaFile besides the system store; the 3 s
// connect timeout keeps a stalled handshake from holding the test. runUntil waits at most its
// default 10 s, and the result is returned whether or not completion arrived.
Result send(const std::string& baseUrl, const std::string& extraCaFile) {
  HttpOptions options;
  options.extraCaFile = extraCaFile;
  options.connectTimeout = 3s;
  HttpRequest http(std::make_shared<testing::FixedRequestContext>(), options);
  Result result;
  http.request(
      "/api/config", {}, baseUrl, [&](int code, const std::string&) { result.errorCode = code; },
      [&](const HttpAnswer& answer) { result.status = answer.status; },
      [&](const std::optional<HttpAnswer>&) { result.completed = true; });
  testing::runUntil([&] { return result.completed; });
  return result;
}

// Two independent authorities in one temporary directory; their distinct names keep their PEM
// files apart.
class TlsTrust : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    std::string error;
    serverPki_ = testing::makeTestPki(dir_.path(), "served", &error);
    ASSERT_FALSE(serverPki_.caCertFile.empty()) << error;
    otherPki_ = testing::makeTestPki(dir_.path(), "other", &error);
    ASSERT_FALSE(otherPki_.caCertFile.empty()) << error;
  }

  testing::TempDir dir_;
  testing::TestPki serverPki_;
  testing::TestPki otherPki_;
};

// The request count shows the TLS handshake completed and the request was delivered once.
TEST_F(TlsTrust, ServerSignedByTheExtraCaIsReached) {
  testing::ScriptedServer server(testing::ScriptedServer::Transport::Tls, &serverPki_);
  ASSERT_TRUE(server.ok()) << server.startError();
  server.answerEnvelope("/api/config", {{"code", 0}});
  const Result result = send(server.baseUrl(), serverPki_.caCertFile);
  EXPECT_EQ(result.status, 200u);
  EXPECT_EQ(result.errorCode, std::nullopt);
  EXPECT_EQ(server.requestCount(), 1u);
}

struct RefusalCase {
  const char* name;
  enum { NoExtraCa, OtherCa, MissingCaFile, WrongName } setup;
};

class TlsRefusal : public TlsTrust, public ::testing::WithParamInterface<RefusalCase> {};

// Every case must end with completion, no status, kUnknownFailure and no request recorded by the
// server.
TEST_P(TlsRefusal, UntrustedCertificateIsRefused) {
  testing::TestPki served = serverPki_;
  std::string extraCa;
  switch (GetParam().setup) {
    case RefusalCase::NoExtraCa:
      break;
    case RefusalCase::OtherCa:
      extraCa = otherPki_.caCertFile;
      break;
    case RefusalCase::MissingCaFile:
      // A file that was never written, given in place of a CA file.
      extraCa = dir_.path() + "/absent.pem";
      break;
    case RefusalCase::WrongName: {
      std::string error;
      served = testing::makeTestPki(dir_.path(), "misnamed", &error, "DNS:other.example");
      ASSERT_FALSE(served.caCertFile.empty()) << error;
      extraCa = served.caCertFile;
      break;
    }
  }
  testing::ScriptedServer server(testing::ScriptedServer::Transport::Tls, &served);
  ASSERT_TRUE(server.ok()) << server.startError();
  server.answerEnvelope("/api/config", {{"code", 0}});
  const Result result = send(server.baseUrl(), extraCa);
  // Asserted first, since the other checks mean little if runUntil gave up before completion.
  ASSERT_TRUE(result.completed);
  EXPECT_EQ(result.status, std::nullopt);
  EXPECT_EQ(result.errorCode, kUnknownFailure);
  // The request never got through the handshake.
  EXPECT_EQ(server.requestCount(), 0u);
}

// The case names become the test name suffixes, e.g.
// Cases/TlsRefusal.UntrustedCertificateIsRefused/NameMismatch.
INSTANTIATE_TEST_SUITE_P(Cases, TlsRefusal,
                         ::testing::Values(RefusalCase{"SystemStoreOnly", RefusalCase::NoExtraCa},
                                           RefusalCase{"OtherExtraCa", RefusalCase::OtherCa},
                                           RefusalCase{"MissingCaFile", RefusalCase::MissingCaFile},
                                           RefusalCase{"NameMismatch", RefusalCase::WrongName}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvex
