# Input: the SDL2 source reads fingers, mouse and keys from SDL's events.
if(NOT TARGET SDL2::SDL2)
  find_package(SDL2 REQUIRED)
endif()
target_link_libraries(florimo_engine PRIVATE SDL2::SDL2)
