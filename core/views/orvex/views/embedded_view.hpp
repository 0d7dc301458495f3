#pragma once
// How a shell hosts proxy-core: it creates a CoreProject with its start
// arguments, an EmbeddedView on it, adds the view's widget to its window,
// registers its platform services and gives the view the focus. The view
// then runs the application's entry sequence on the next turn of the main
// loop and builds the application frame inside itself.
//
//   auto* view = new orvex::EmbeddedView(orvex::CoreProject{args});
//   gtk_container_add(GTK_CONTAINER(window), view->widget());  // owns view
//   view->serviceRegistry().registerWindowManager(...);
//   view->grabFocus();
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "orvex/views/platform_services.hpp"

namespace orvex {

// The start arguments the shell passes on. The application does not read
// them; they are kept for the life of the view.
struct CoreProject {
  std::vector<std::string> startArguments;
};

class EmbeddedView {
 public:
  // The view deletes itself when its widget is destroyed.
  explicit EmbeddedView(CoreProject project);
  EmbeddedView(const EmbeddedView&) = delete;
  EmbeddedView& operator=(const EmbeddedView&) = delete;

  GtkWidget* widget() const { return widget_; }
  PlatformServiceRegistry& serviceRegistry() { return services_; }
  const CoreProject& project() const { return project_; }
  void grabFocus();

 private:
  ~EmbeddedView() = default;
  static void onWidgetDestroyed(gpointer self);

  CoreProject project_;
  PlatformServiceRegistry services_;
  GtkWidget* widget_ = nullptr;
  guint idleSource_ = 0;
};

}  // namespace orvex
