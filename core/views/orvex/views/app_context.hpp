#pragma once
// What the application frame shares with every screen: the platform
// services, the singleton registry, the dialog layer and the feedback
// overlay.
#include <memory>

#include "orvex/common/user_feedback.hpp"
#include "orvex/controller/initial_binding.hpp"
#include "orvex/views/platform_services.hpp"

namespace orvex {

class DialogLayer;

struct AppContext {
  PlatformServiceRegistry& services;
  DependencyRegistry& registry;
  DialogLayer& dialogs;
  // Outlives the frame's widgets safely: it forwards to the overlay while
  // the overlay exists and shows nothing afterwards.
  std::shared_ptr<UserFeedback> feedback;
};

}  // namespace orvex
