#pragma once
// The desktop application object of proxy-shell: a non-unique GtkApplication
// that registers with the desktop, builds the window and hosts proxy-core.
#include <gtk/gtk.h>

G_BEGIN_DECLS

G_DECLARE_FINAL_TYPE(MyApplication, my_application, MY, APPLICATION, GtkApplication)

#define MY_APPLICATION_ID "com.example.orvex_mac"

MyApplication* my_application_new();

// The arguments after the program name, as copied by the local command
// line (NULL-terminated; NULL before it ran). Owned by the application.
char** my_application_get_start_arguments(MyApplication* self);

// The window built by activate (NULL before).
GtkWindow* my_application_get_window(MyApplication* self);

G_END_DECLS
