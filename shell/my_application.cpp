/*
 * Implements the shell's GtkApplication subclass. The local command-line handler runs first, in
 * the launching process: it keeps a copy of the arguments after the program name, registers the
 * application and activates it directly. Activation builds the window, applies the title style,
 * embeds the proxy-core view with those arguments and registers the shell's native services for
 * that window. Dispose frees the copy of the arguments.
 */
#include "my_application.hpp"

#include <string>
#include <vector>

#include "native_services.hpp"
#include "orvex/views/embedded_view.hpp"
#include "title_style.hpp"

struct _MyApplication {
  GtkApplication parent_instance;
  // Handed to proxy-core; the core keeps its own copy and does not read it.
  char** start_arguments;
};

G_DEFINE_TYPE(MyApplication, my_application, GTK_TYPE_APPLICATION)

namespace {
constexpr int kDefaultWidth = 1280;
constexpr int kDefaultHeight = 720;

// Stops at the NULL terminator; a NULL array yields an empty list.
std::vector<std::string> argumentList(char** arguments) {
  std::vector<std::string> list;
  for (char** arg = arguments; arg && *arg; ++arg) list.emplace_back(*arg);
  return list;
}
}  // namespace

static void my_application_activate(GApplication* application) {
  MyApplication* self = MY_APPLICATION(application);
  GtkWindow* window = GTK_WINDOW(gtk_application_window_new(GTK_APPLICATION(application)));

  // The title style is applied before the window is shown, because a header bar set on a window
  // that is already visible may not take effect.
  orvex::shell::applyTitleStyle(window);
  gtk_window_set_default_size(window, kDefaultWidth, kDefaultHeight);
  gtk_widget_show(GTK_WIDGET(window));

  // The view is created after the window is shown, and its widget becomes the window's only child.
  auto* view = new orvex::EmbeddedView(orvex::CoreProject{argumentList(self->start_arguments)});
  gtk_widget_show(view->widget());
  gtk_container_add(GTK_CONTAINER(window), view->widget());

  orvex::shell::registerNativeServices(view->serviceRegistry(), window);
  view->grabFocus();
}

static gboolean my_application_local_command_line(GApplication* application, gchar*** arguments,
                                                  int* exit_status) {
  MyApplication* self = MY_APPLICATION(application);
  // The program name stays behind: the core gets only the user's arguments.
  g_strfreev(self->start_arguments);
  self->start_arguments = g_strdupv(*arguments + 1);

  g_autoptr(GError) error = nullptr;
  if (!g_application_register(application, nullptr, &error)) {
    g_warning("Failed to register: %s", error->message);
    *exit_status = 1;
    return TRUE;
  }
  // Activation happens here in the launching process. Returning TRUE tells GApplication that the
  // command line is fully handled and that *exit_status is the result.
  g_application_activate(application);
  *exit_status = 0;
  return TRUE;
}

static void my_application_dispose(GObject* object) {
  MyApplication* self = MY_APPLICATION(object);
  // g_clear_pointer also resets the field to NULL, so a repeated dispose frees nothing twice.
  g_clear_pointer(&self->start_arguments, g_strfreev);
  G_OBJECT_CLASS(my_application_parent_class)->dispose(object);
}

static void my_application_class_init(MyApplicationClass* klass) {
  G_OBJECT_CLASS(klass)->dispose = my_application_dispose;
  G_APPLICATION_CLASS(klass)->activate = my_application_activate;
  G_APPLICATION_CLASS(klass)->local_command_line = my_application_local_command_line;
}

static void my_application_init(MyApplication* self) { self->start_arguments = nullptr; }

MyApplication* my_application_new() {
  // NON_UNIQUE makes every launch run its own instance instead of passing its arguments to one
  // that is already running.
  return MY_APPLICATION(g_object_new(my_application_get_type(), "application-id", MY_APPLICATION_ID, "flags",
                                     G_APPLICATION_NON_UNIQUE, nullptr));
}

char** my_application_get_start_arguments(MyApplication* self) { return self->start_arguments; }

GtkWindow* my_application_get_window(MyApplication* self) {
  return gtk_application_get_active_window(GTK_APPLICATION(self));
}
