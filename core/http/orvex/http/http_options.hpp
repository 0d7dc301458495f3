#pragma once
#include <chrono>
#include <string>

namespace orvex {

// How every request is sent. The defaults are the product's; tests inject
// short time-outs.
struct HttpOptions {
  std::chrono::milliseconds connectTimeout{20000};  // TCP connect and TLS handshake
  std::chrono::milliseconds sendTimeout{20000};     // writing the request
  std::chrono::milliseconds receiveTimeout{20000};  // from the written request to the whole answer
  int maxRedirects = 5;
  // A PEM file of CA certificates trusted in addition to the system store;
  // empty: the system store only. Certificates are always verified.
  std::string extraCaFile;
};

struct DeploymentSettings;

// The product's options with the deployment's extra CA file.
HttpOptions httpOptionsFrom(const DeploymentSettings& settings);

}  // namespace orvex
