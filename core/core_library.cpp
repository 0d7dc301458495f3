// proxy-core is assembled from the static modules listed in CMakeLists.txt;
// this translation unit only gives the shared library a home.
