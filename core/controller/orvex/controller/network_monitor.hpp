#pragma once
// Connectivity as the controller sees it: "none", or some network. A
// monitor reports the current state once after subscription (from the main
// loop, not inside subscribe) and again on every change.
#include <giomm/networkmonitor.h>
#include <sigc++/sigc++.h>

#include <optional>

namespace orvex {

enum class Connectivity { none, local, limited, portal, full };

class NetworkMonitor {
 public:
  virtual ~NetworkMonitor() = default;
  virtual sigc::connection subscribe(sigc::slot<void(Connectivity)> listener) = 0;
};

// GIO's network monitor. GIO signals on every routing change; only changes
// of the reported state reach the listeners, so a new route does not re-run
// the whole network sequence.
class GioNetworkMonitor final : public NetworkMonitor {
 public:
  GioNetworkMonitor();
  ~GioNetworkMonitor() override;
  sigc::connection subscribe(sigc::slot<void(Connectivity)> listener) override;

  Connectivity current() const;

 private:
  void onChanged();

  Glib::RefPtr<Gio::NetworkMonitor> monitor_;
  sigc::signal<void(Connectivity)> changed_;
  std::optional<Connectivity> lastReported_;
  sigc::connection gioConnection_;
};

}  // namespace orvex
