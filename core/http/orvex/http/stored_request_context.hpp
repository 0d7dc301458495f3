#pragma once
#include "orvex/http/request_context.hpp"

namespace orvex {

class AppPreferences;

// The application's header source: the stored session record and language,
// the machine identifier and the package build number, read at each request.
class StoredRequestContext final : public RequestContext {
 public:
  explicit StoredRequestContext(AppPreferences& preferences) : preferences_(preferences) {}
  RequestContextValues current() override;

 private:
  AppPreferences& preferences_;
};

}  // namespace orvex
