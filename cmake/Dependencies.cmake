# Every third-party dependency is found here once, as an imported target, so
# module CMakeLists only name targets.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3 REQUIRED)

pkg_check_modules(GLIB REQUIRED IMPORTED_TARGET glib-2.0 gobject-2.0 gio-2.0)
pkg_check_modules(GIOMM REQUIRED IMPORTED_TARGET giomm-2.4 glibmm-2.4 sigc++-2.0)
pkg_check_modules(SOUP REQUIRED IMPORTED_TARGET libsoup-3.0)
pkg_check_modules(GTKMM REQUIRED IMPORTED_TARGET gtkmm-3.0)

# Standalone Asio is header-only in Debian; cpp-httplib ships a library.
find_path(ASIO_INCLUDE_DIR asio.hpp REQUIRED)
add_library(orvex::asio INTERFACE IMPORTED)
target_include_directories(orvex::asio INTERFACE ${ASIO_INCLUDE_DIR})
target_compile_definitions(orvex::asio INTERFACE ASIO_STANDALONE ASIO_NO_DEPRECATED)
target_link_libraries(orvex::asio INTERFACE Threads::Threads)

pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
add_library(orvex::httplib INTERFACE IMPORTED)
target_link_libraries(orvex::httplib INTERFACE PkgConfig::HTTPLIB OpenSSL::SSL OpenSSL::Crypto Threads::Threads)

if(ORVEX_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(ORVEX_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
