/*
 * Turns GIO's default network monitor into Connectivity values. A change event recomputes the
 * state and emits it only when it differs from lastReported_. subscribe also queues one idle
 * callback that reports the current state to the new listener alone and updates lastReported_.
 */
#include "orvex/controller/network_monitor.hpp"

#include <glibmm/main.h>

namespace orvex {

GioNetworkMonitor::GioNetworkMonitor() : monitor_(Gio::NetworkMonitor::get_default()) {
  // Without a default monitor, no events arrive and current() always reports none.
  if (monitor_) {
    gioConnection_ = monitor_->signal_network_changed().connect([this](bool) { onChanged(); });
  }
}

GioNetworkMonitor::~GioNetworkMonitor() { gioConnection_.disconnect(); }

Connectivity GioNetworkMonitor::current() const {
  if (!monitor_ || !monitor_->get_network_available()) return Connectivity::none;
  switch (monitor_->get_connectivity()) {
    case Gio::NETWORK_CONNECTIVITY_LOCAL:
      return Connectivity::local;
    case Gio::NETWORK_CONNECTIVITY_LIMITED:
      return Connectivity::limited;
    case Gio::NETWORK_CONNECTIVITY_PORTAL:
      return Connectivity::portal;
    case Gio::NETWORK_CONNECTIVITY_FULL:
      return Connectivity::full;
  }
  // Any connectivity value outside the four cases counts as full.
  return Connectivity::full;
}

void GioNetworkMonitor::onChanged() {
  const Connectivity state = current();
  if (lastReported_ == state) return;
  lastReported_ = state;
  changed_.emit(state);
}

sigc::connection GioNetworkMonitor::subscribe(sigc::slot<void(Connectivity)> listener) {
  sigc::connection connection = changed_.connect(listener);
  // The first report comes from the loop, like every later one, and only to
  // the new subscriber.
  Glib::signal_idle().connect_once([this, listener, connection]() mutable {
    if (!connection.connected()) return;
    const Connectivity state = current();
    // Recording the state here stops the next change event with the same state from being
    // re-emitted to every subscriber.
    lastReported_ = state;
    listener(state);
  });
  return connection;
}

}  // namespace orvex
