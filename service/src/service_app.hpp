#pragma once
#include <memory>
#include <string>
#include <vector>

#include "options.hpp"

namespace orvex::service {

struct DemoAccount {
  std::string email;
  std::string password;  // only known (and printed) on the start that created it
  bool createdNow = false;
};

// The running service: database, pool, both API servers, exit nodes and the
// pool-status watcher. start() prepares everything and binds every port;
// stop() may be called from any thread, also before start() returned.
class ServiceApp {
 public:
  explicit ServiceApp(ServiceOptions options);
  ~ServiceApp();
  ServiceApp(const ServiceApp&) = delete;
  ServiceApp& operator=(const ServiceApp&) = delete;

  bool start(std::string* error);
  void stop();

  int servicePort() const;
  int resourcePort() const;
  std::vector<int> exitPorts() const;
  std::string caPath() const;
  const DemoAccount& demoAccount() const;
  std::size_t poolSize() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace orvex::service
