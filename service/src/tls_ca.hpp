#pragma once
#include <string>
#include <vector>

namespace orvex::service {

// Paths of the service's local test CA and its server certificate under
// <data-dir>/tls. The client trusts ca.pem through its extra-CA setting.
struct TlsFiles {
  std::string caCert;
  std::string caKey;
  std::string serverCert;
  std::string serverKey;
};

TlsFiles tlsFilesIn(const std::string& dataDir);

// Creates the CA and a server certificate (SAN: 127.0.0.1, localhost and the
// extra names given) when they are missing; keeps existing ones. Keys are
// written with mode 0600. False with *error on failure.
bool ensureTlsFiles(const std::string& dataDir, const std::vector<std::string>& extraNames, std::string* error);

}  // namespace orvex::service
