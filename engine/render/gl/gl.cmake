# OpenGL 3.3 core and OpenGL ES 3.0 through a glad2 loader generated into the build tree.
# --reproducible keeps glad to the specifications it ships with (no download).
set(FLORIMO_GLAD_DIR ${CMAKE_BINARY_DIR}/generated/glad)
add_custom_command(
  OUTPUT ${FLORIMO_GLAD_DIR}/src/gl.c ${FLORIMO_GLAD_DIR}/include/glad/gl.h
  COMMAND /usr/bin/python3 -m glad --api gl:core=3.3,gles2=3.0 --extensions= --merge --reproducible --quiet
          --out-path ${FLORIMO_GLAD_DIR} c
  COMMENT "Generating the OpenGL loader (glad)"
  VERBATIM)
add_library(florimo_glad STATIC ${FLORIMO_GLAD_DIR}/src/gl.c)
target_include_directories(florimo_glad SYSTEM PUBLIC ${FLORIMO_GLAD_DIR}/include)
set_target_properties(florimo_glad PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_link_libraries(florimo_engine PRIVATE florimo_glad)
