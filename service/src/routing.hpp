#pragma once
#include <functional>
#include <map>
#include <set>
#include <string>

#include "envelope.hpp"

namespace httplib {
class Server;
struct Request;
}  // namespace httplib

namespace orvex::service {

using ApiHandler = std::function<Envelope(const httplib::Request&)>;

// The routes of one server. Every answer of an API route is an envelope; the
// fall-backs answer unknown paths, wrong methods, oversized or malformed
// bodies and handler failures with envelopes too.
class Routes {
 public:
  void post(const std::string& path, ApiHandler handler) { posts_[path] = std::move(handler); }
  // A page served to browsers (GET), with its HTML.
  void page(const std::string& path, std::string html) { pages_[path] = std::move(html); }
  void install(httplib::Server& server, bool logRequests) const;

 private:
  std::map<std::string, ApiHandler> posts_;
  std::map<std::string, std::string> pages_;
};

}  // namespace orvex::service
