# Platform pieces: SDL2 for the window and GL context, stb for PNG files.
find_package(SDL2 REQUIRED)
pkg_check_modules(FLORIMO_STB REQUIRED IMPORTED_TARGET stb)
target_link_libraries(florimo_engine PRIVATE SDL2::SDL2 PkgConfig::FLORIMO_STB)
