# Audio: the SDL2 device backend (sdl/); sound files are decoded by the platform layer.
if(NOT TARGET SDL2::SDL2)
  find_package(SDL2 REQUIRED)
endif()
target_link_libraries(florimo_engine PRIVATE SDL2::SDL2)
