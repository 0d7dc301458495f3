#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "loopback_servers.hpp"

namespace httplib {
class Server;
}

namespace orvex::engine::test {

// A scripted stand-in for the service's engine-facing calls (bind a line,
// search lines), over plain HTTP on loopback. It checks the scrambled
// account credential the same way the real service does, and issues a
// distinct exit credential per bind.
class FakeService {
 public:
  struct Line {
    std::string sn, server, ip, country, state, city, postal, isp;
    bool online = true;
  };
  struct Bind {
    std::string sn;
    std::string type;
    std::string port;
  };

  FakeService(std::string user, std::string password);
  ~FakeService();

  std::string baseUrl() const;
  // Each bind of the line issues a fresh credential and tells `exit`, which
  // from then on accepts only that one (as a real exit would).
  void addLine(Line line, FakeExit* exit);
  void setBalance(int balance);
  void setLineOnline(const std::string& sn, bool online);
  std::vector<Bind> binds() const;
  void clearBinds();
  // When set, every request is answered with this raw body instead.
  void setGarbageAnswer(std::string body);

 private:
  std::string user_;
  std::string password_;
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
  std::map<std::string, FakeExit*> exits_;
  std::vector<Bind> binds_;
  int balance_ = 100;
  int issued_ = 0;
  std::string garbage_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace orvex::engine::test
