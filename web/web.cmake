# The browser build (emscripten: WebAssembly, WebGL 2 = OpenGL ES 3.0). Configured by scripts/web
# with the emscripten toolchain; SDL2 and Dear ImGui come from Debian's source packages, built by
# scripts/web-deps (FLORIMO_WEB_SDL2, FLORIMO_WEB_IMGUI). The header-only libraries are Debian's,
# seen through a folder of links so that the host's own system headers stay out of the compile.
set(FLORIMO_WEB_SDL2 "" CACHE PATH "SDL2 built for the browser (install prefix)")
set(FLORIMO_WEB_IMGUI "" CACHE PATH "Dear ImGui sources")
# Threads started with the page: the worker pool's seven, the four that make the sounds at start-up,
# and one for a photograph's encoding; a thread beyond these waits for a worker made on demand.
set(FLORIMO_WEB_POOL 12 CACHE STRING "Worker threads started with the page")
if(NOT FLORIMO_WEB_SDL2 OR NOT FLORIMO_WEB_IMGUI)
  message(FATAL_ERROR "the browser build needs FLORIMO_WEB_SDL2 and FLORIMO_WEB_IMGUI (scripts/web sets them)")
endif()

# Every object: C++ exceptions (a component's exception is caught at its pass), tail calls (the
# sequences' symmetric transfer), and shared memory for the worker pool's threads, which start with the
# page. SDL2 is built with -pthread too (scripts/web-deps): objects with and without it do not link.
option(FLORIMO_WEB_THREADS "Worker threads in the page" ON)
set(FLORIMO_WEB_FLAGS -fexceptions -mtail-call)
if(FLORIMO_WEB_THREADS)
  list(APPEND FLORIMO_WEB_FLAGS -pthread)
endif()
add_compile_options(${FLORIMO_WEB_FLAGS})
# libc++ 13 has only the experimental coroutine header, which clang 14 warns about at every coroutine.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(${FLORIMO_WEB_FLAGS})

set(FLORIMO_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${FLORIMO_HOST_HEADERS})
foreach(dir glm nlohmann stb)
  if(NOT EXISTS ${FLORIMO_HOST_HEADERS}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${FLORIMO_HOST_HEADERS}/${dir} SYMBOLIC)
  endif()
endforeach()
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${FLORIMO_HOST_HEADERS})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${FLORIMO_HOST_HEADERS})
# stb's image reader and PNG writer: on the desktop Debian's compiled library, here one file of ours
# that compiles their implementations from Debian's headers.
set(FLORIMO_WEB_STB ${CMAKE_BINARY_DIR}/stb/stb_image_impl.c)
file(WRITE ${FLORIMO_WEB_STB}.in "#define STB_IMAGE_IMPLEMENTATION\n#include <stb_image.h>\n"
     "#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n")
configure_file(${FLORIMO_WEB_STB}.in ${FLORIMO_WEB_STB} COPYONLY)
add_library(florimo_stb STATIC ${FLORIMO_WEB_STB})
target_include_directories(florimo_stb SYSTEM PUBLIC ${FLORIMO_HOST_HEADERS}/stb)
set_target_properties(florimo_stb PROPERTIES UNITY_BUILD OFF)
add_library(PkgConfig::FLORIMO_STB ALIAS florimo_stb)

# SDL2, static, with threads.
add_library(SDL2::SDL2 INTERFACE IMPORTED)
target_include_directories(SDL2::SDL2 SYSTEM INTERFACE ${FLORIMO_WEB_SDL2}/include ${FLORIMO_WEB_SDL2}/include/SDL2)
target_link_libraries(SDL2::SDL2 INTERFACE ${FLORIMO_WEB_SDL2}/lib/libSDL2.a)

# Dear ImGui with its SDL2 backend and its OpenGL ES 3.0 renderer.
add_library(florimo_imgui STATIC
  ${FLORIMO_WEB_IMGUI}/imgui.cpp ${FLORIMO_WEB_IMGUI}/imgui_draw.cpp ${FLORIMO_WEB_IMGUI}/imgui_tables.cpp
  ${FLORIMO_WEB_IMGUI}/imgui_widgets.cpp ${FLORIMO_WEB_IMGUI}/backends/imgui_impl_sdl.cpp
  ${FLORIMO_WEB_IMGUI}/backends/imgui_impl_opengl3.cpp)
target_include_directories(florimo_imgui SYSTEM PUBLIC ${FLORIMO_WEB_IMGUI})
target_compile_definitions(florimo_imgui PUBLIC IMGUI_IMPL_OPENGL_ES3)
target_link_libraries(florimo_imgui PRIVATE SDL2::SDL2)
set_target_properties(florimo_imgui PROPERTIES UNITY_BUILD OFF)
add_library(PkgConfig::FLORIMO_IMGUI ALIAS florimo_imgui)

# The page: the game's data assets (JSON, demo scripts) packed beside the .wasm, the page itself
# from web/shell.html, lasting storage through IndexedDB.
function(florimo_web_page target)
  set(data ${CMAKE_BINARY_DIR}/data)
  file(GLOB_RECURSE assets RELATIVE ${PROJECT_SOURCE_DIR}/content CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/content/*.json ${PROJECT_SOURCE_DIR}/content/*.txt)
  set(staged)
  foreach(a ${assets})
    add_custom_command(OUTPUT ${data}/content/${a}
      COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/content/${a} ${data}/content/${a}
      DEPENDS ${PROJECT_SOURCE_DIR}/content/${a} VERBATIM)
    list(APPEND staged ${data}/content/${a})
  endforeach()
  add_custom_target(${target}_data DEPENDS ${staged})
  add_dependencies(${target} ${target}_data)
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/app/web/WebHooks.cpp)
  # SDL2's audio and its callbacks need two of the runtime's library functions that a self-built SDL2
  # does not pull in. Their names begin with "$", which the link line would double, so they go in a file.
  set(library_funcs ${CMAKE_BINARY_DIR}/web-library-funcs.json)
  file(WRITE ${library_funcs}.in "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
  configure_file(${library_funcs}.in ${library_funcs} COPYONLY)
  set_target_properties(${target} PROPERTIES SUFFIX ".html" LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/shell.html)
  target_link_options(${target} PRIVATE
    "SHELL:--preload-file ${data}/content@/content"
    "SHELL:--shell-file ${PROJECT_SOURCE_DIR}/web/shell.html"
    -lidbfs.js -sFETCH=1
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=256MB -sMAXIMUM_MEMORY=1GB
    $<$<BOOL:${FLORIMO_WEB_THREADS}>:-sPTHREAD_POOL_SIZE=${FLORIMO_WEB_POOL}>
    -sEXIT_RUNTIME=0
    -sMINIFY_HTML=0
    "-sEXPORTED_RUNTIME_METHODS=['FS','ccall','UTF8ToString']"
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${library_funcs}")
endfunction()
