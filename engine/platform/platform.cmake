# Platform pieces: SDL2 for the window and GL context, stb for PNG files, and Dear ImGui with its SDL2
# and OpenGL 3 backends (whose GL loader opens the GL library at run time) for the immediate-mode
# interface hosted beside the window. Game code draws with ImGui, so it is public.
if(NOT EMSCRIPTEN)  # the browser build brings its own (web/web.cmake)
  find_package(SDL2 REQUIRED)
  pkg_check_modules(FLORIMO_STB REQUIRED IMPORTED_TARGET stb)
  pkg_check_modules(FLORIMO_IMGUI REQUIRED IMPORTED_TARGET imgui)
endif()
target_link_libraries(florimo_engine PUBLIC PkgConfig::FLORIMO_IMGUI PRIVATE SDL2::SDL2 PkgConfig::FLORIMO_STB ${CMAKE_DL_LIBS})
