#pragma once
// Start-up registration of the two singletons that live for the whole run:
// the RequestRepository and the HomePageController, each created lazily at
// its first look-up.
//
//   orvex::DependencyRegistry registry;
//   orvex::InitialBinding::dependencies(registry, {.asnFilePath = assets.path("files/orvex_asn.txt"),
//                                                  .feedback = overlay, .urlOpener = opener});
//   auto controller = registry.find<orvex::HomePageController>();   // created and initialised here
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

#include "orvex/common/user_feedback.hpp"
#include "orvex/controller/platform_services.hpp"
#include "orvex/http/http_request.hpp"
#include "orvex/http/request_repository.hpp"

namespace orvex {

class AppPreferences;

// Lazily created shared instances by type. Use from the UI thread.
class DependencyRegistry {
 public:
  template <typename T>
  void lazyPut(std::function<std::shared_ptr<T>()> factory) {
    entries_[std::type_index(typeid(T))] = Entry{[factory = std::move(factory)] {
      return std::shared_ptr<void>(std::const_pointer_cast<std::remove_const_t<T>>(factory()));
    }, nullptr};
  }

  // The instance, created on first look-up; nothing when T is not registered.
  template <typename T>
  std::shared_ptr<T> find() {
    auto found = entries_.find(std::type_index(typeid(T)));
    if (found == entries_.end()) return nullptr;
    if (!found->second.instance) found->second.instance = found->second.factory();
    return std::static_pointer_cast<std::remove_const_t<T>>(found->second.instance);
  }

  template <typename T>
  bool isRegistered() const {
    return entries_.count(std::type_index(typeid(T))) != 0;
  }

 private:
  struct Entry {
    std::function<std::shared_ptr<void>()> factory;
    std::shared_ptr<void> instance;
  };
  std::unordered_map<std::type_index, Entry> entries_;
};

struct InitialBindingOptions {
  std::string asnFilePath;                       // the "files/orvex_asn.txt" asset
  std::shared_ptr<UserFeedback> feedback;        // the frame's overlay
  std::shared_ptr<UrlOpener> urlOpener;          // default: the desktop's browser
  std::shared_ptr<LaunchAtLogin> launchAtLogin;  // default: kept in memory
};

class InitialBinding {
 public:
  static void dependencies(DependencyRegistry& registry, InitialBindingOptions options);
};

// The application's service client and engine transport on the deployment
// settings and the shared store.
std::shared_ptr<const HttpRequest> makeServiceTransport(AppPreferences& preferences);
std::shared_ptr<const HttpRequest> makeEngineTransport(AppPreferences& preferences);
std::shared_ptr<const RequestRepository> makeRequestRepository(AppPreferences& preferences,
                                                               std::shared_ptr<UserFeedback> feedback,
                                                               const std::string& asnFilePath);

}  // namespace orvex
