// proxy-shell: owns the process and the window; everything else is proxy-core.
#include "my_application.hpp"

int main(int argc, char** argv) {
  g_autoptr(MyApplication) app = my_application_new();
  return g_application_run(G_APPLICATION(app), argc, argv);
}
