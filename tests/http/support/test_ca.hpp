#pragma once
#include <string>

namespace orvex::testing {

// A certificate authority made for one test run, and a server certificate it
// signed for 127.0.0.1 and localhost. Files are PEM, written into `dir`.
struct TestPki {
  std::string caCertFile;
  std::string serverCertFile;
  std::string serverKeyFile;
};

// `caName` ends up in the CA's common name and the file names so that two
// authorities made in one run differ; `serverNames` is the server
// certificate's subjectAltName. Returns an empty caCertFile on failure (with
// `error` set).
TestPki makeTestPki(const std::string& dir, const std::string& caName, std::string* error,
                    const std::string& serverNames = "IP:127.0.0.1,DNS:localhost");

}  // namespace orvex::testing
