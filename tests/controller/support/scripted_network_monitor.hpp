#pragma once
// A network monitor the test drives: report() tells every subscriber.
#include <sigc++/sigc++.h>

#include "orvex/controller/network_monitor.hpp"

namespace orvex::testing {

class ScriptedNetworkMonitor final : public NetworkMonitor {
 public:
  sigc::connection subscribe(sigc::slot<void(Connectivity)> listener) override {
    ++subscriptions;
    return changed_.connect(std::move(listener));
  }
  void report(Connectivity state) { changed_.emit(state); }

  int subscriptions = 0;

 private:
  sigc::signal<void(Connectivity)> changed_;
};

}  // namespace orvex::testing
