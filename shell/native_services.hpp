#pragma once
// The shell's implementations of the platform services proxy-core needs,
// on the GTK C API and the shell's own window.
#include <gtk/gtk.h>

#include "orvex/views/platform_services.hpp"

namespace orvex::shell {

// Registers screen information, URL opening and window management for
// `window` with the embedded view's registry.
void registerNativeServices(PlatformServiceRegistry& registry, GtkWindow* window);

}  // namespace orvex::shell
