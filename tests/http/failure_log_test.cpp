// The failure block and the classification of library errors.
#include <gtest/gtest.h>

#include <gio/gio.h>
#include <libsoup/soup.h>

#include "orvex/http/failure_log.hpp"
#include "orvex/http/http_error.hpp"
#include "orvex/lang/translation_mgr.hpp"

namespace orvex {
namespace {

// The block has seven lines: a header of 64 dashes on each side of "requestFail"; then baseUrl,
// url, code, parameters and msg, each after sixteen dashes and a "---" separator; then a closing
// rule of 128 dashes. Parameters keep their insertion order. The values of "password", "pwd" and
// "session-id" become "***", while "username" and "num" pass through. "Password" stays readable,
// so masking matches names by exact case.
TEST(FailureLog, ExactBlockWithCredentialsMasked) {
  FormParams params{{"username", "u"}, {"password", "p1"}, {"pwd", "p2"}, {"session-id", "s"}, {"num", "100"},
                    {"Password", "case matters"}};
  const auto lines = formatFailureLog("https://svc", "/api/login", 1004, params, "Connection timed out!");
  const std::vector<std::string> expected = {
      std::string(64, '-') + "requestFail" + std::string(64, '-'),
      "----------------baseUrl---https://svc",
      "----------------url---/api/login",
      "----------------code---1004",
      "----------------parameters---{username: u, password: ***, pwd: ***, session-id: ***, num: 100, Password: case "
      "matters}",
      "----------------msg---Connection timed out!",
      std::string(128, '-'),
  };
  EXPECT_EQ(lines, expected);
}

TEST(FailureLog, EmptyParametersAreEmptyBraces) {
  // Index 4 is the parameters line, after the header, baseUrl, url and code lines. An empty
  // parameter list still prints that line, as "{}".
  EXPECT_EQ(formatFailureLog("b", "/p", 9999, {}, "m")[4], "----------------parameters---{}");
}

// A pair with an empty value is written as the bare name with no "=", so {"a",""} gives "a" and
// two such pairs give "a&b". An empty name with an empty value still makes an empty segment, hence
// "&b=1". A space becomes %20 rather than "+", and the characters ~ . _ - are left as they are.
TEST(FormEncoding, BareNamesAndEscaping) {
  EXPECT_EQ(encodeForm({}), "");
  EXPECT_EQ(encodeForm({{"a", ""}}), "a");
  EXPECT_EQ(encodeForm({{"a", ""}, {"b", ""}}), "a&b");
  EXPECT_EQ(encodeForm({{"", ""}, {"b", "1"}}), "&b=1");
  EXPECT_EQ(encodeForm({{"k y", "v~._-"}}), "k%20y=v~._-");
}

// Messages are looked up in the catalogue under the current language.
TEST(HttpErrorMessages, FollowTheInterfaceLanguage) {
  // handleException reads the current locale when it is called. Each call must therefore come
  // right after its setLocale; reordering these lines changes which language each result carries.
  auto& translations = TranslationMgr::instance();
  translations.setLocale("zh", "tw");
  const NetError timeout = HttpError::handleException({TransportFailureKind::ConnectTimeout, ""});
  translations.setLocale("vi", "");
  const NetError timeoutVi = HttpError::handleException({TransportFailureKind::ReceiveTimeout, ""});
  translations.setLocale("en", "");
  const NetError cancelled = HttpError::handleException({TransportFailureKind::Cancelled, ""});
  const NetError other = HttpError::handleException({TransportFailureKind::Refused, ""});
  // Connect and receive timeouts share code 1004 and the same message, seen here in Traditional
  // Chinese and Vietnamese. Cancellation gives 1005, and Refused falls to 9999 with the generic
  // English text.
  EXPECT_EQ(timeout, (NetError{1004, "連接超時！"}));
  EXPECT_EQ(timeoutVi, (NetError{1004, "Kết nối quá hạn!"}));
  EXPECT_EQ(cancelled, (NetError{1005, "cancel the request"}));
  EXPECT_EQ(other, (NetError{9999, "Unknown exception"}));
}

// One table row: the GError domain and code given to classify, the phase the request was in, the
// kind expected back, and the code handleException should then return. name becomes the test-name
// suffix, so it may hold only letters, digits and underscores.
struct ClassifyCase {
  const char* name;
  GQuark domain;
  int code;
  RequestPhase phase;
  TransportFailureKind kind;
  int netCode;
};

class Classify : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(Classify, KindAndCode) {
  const auto& c = GetParam();
  // The error is freed before detail is compared, so the TransportFailure must hold the message
  // text independently of the GError.
  GError* error = g_error_new_literal(c.domain, c.code, "detail");
  const TransportFailure failure = HttpError::classify(error, c.phase);
  g_error_free(error);
  EXPECT_EQ(failure.kind, c.kind);
  EXPECT_EQ(failure.detail, "detail");
  EXPECT_EQ(HttpError::handleException(failure).code, c.netCode);
}

// One G_IO_ERROR_TIMED_OUT splits three ways by phase: Connecting gives ConnectTimeout (1004),
// Sending gives SendTimeout (9999), and Receiving gives ReceiveTimeout (1004). Name resolution is
// recognised both from G_IO_ERROR_HOST_NOT_FOUND and from the resolver domain. A code not listed,
// such as broken pipe, becomes Other. The final lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Errors, Classify,
    ::testing::Values(
        ClassifyCase{"TimeoutConnecting", G_IO_ERROR, G_IO_ERROR_TIMED_OUT, RequestPhase::Connecting,
                     TransportFailureKind::ConnectTimeout, 1004},
        ClassifyCase{"TimeoutSending", G_IO_ERROR, G_IO_ERROR_TIMED_OUT, RequestPhase::Sending,
                     TransportFailureKind::SendTimeout, 9999},
        ClassifyCase{"TimeoutReceiving", G_IO_ERROR, G_IO_ERROR_TIMED_OUT, RequestPhase::Receiving,
                     TransportFailureKind::ReceiveTimeout, 1004},
        ClassifyCase{"Cancelled", G_IO_ERROR, G_IO_ERROR_CANCELLED, RequestPhase::Receiving,
                     TransportFailureKind::Cancelled, 1005},
        ClassifyCase{"Refused", G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED, RequestPhase::Connecting,
                     TransportFailureKind::Refused, 9999},
        ClassifyCase{"HostNotFound", G_IO_ERROR, G_IO_ERROR_HOST_NOT_FOUND, RequestPhase::Connecting,
                     TransportFailureKind::NameResolution, 9999},
        ClassifyCase{"Resolver", G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND, RequestPhase::Connecting,
                     TransportFailureKind::NameResolution, 9999},
        ClassifyCase{"BadCertificate", G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE, RequestPhase::Connecting,
                     TransportFailureKind::Certificate, 9999},
        ClassifyCase{"Redirects", SOUP_SESSION_ERROR, SOUP_SESSION_ERROR_TOO_MANY_REDIRECTS,
                     RequestPhase::Receiving, TransportFailureKind::TooManyRedirects, 9999},
        ClassifyCase{"BrokenPipe", G_IO_ERROR, G_IO_ERROR_BROKEN_PIPE, RequestPhase::Sending,
                     TransportFailureKind::Other, 9999}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvex
