# The WebAssembly build (emscripten, the `web` preset). SDL2 and Bullet are built for it by
# scripts/web.sh into build/web-deps; OpenAL (on WebAudio) and OpenGL ES (on WebGL 2) are
# emscripten's own; the header-only libraries and GoogleTest's sources come from the Debian
# packages the native build uses.
set(STAMPEDE_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps" CACHE PATH
    "SDL2, Bullet and the emscripten cache built by scripts/web.sh")
set(STAMPEDE_WEB_SOUNDS "${CMAKE_SOURCE_DIR}/build/web-host/generated/sounds" CACHE PATH
    "The game's sounds, rendered by a native build's synthesiser (scripts/web.sh)")

# Routines switch by symmetric transfer, which needs real tail calls; errors in content files
# are reported through exceptions, which WebAssembly throws natively. (The preset's linker flags
# say the same for CMake's own checks, and scripts/web.sh for SDL2's and Bullet's, so that their
# checks link as the game does.)
add_compile_options(-mtail-call -fwasm-exceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-mtail-call -fwasm-exceptions -sALLOW_MEMORY_GROWTH=1)

# Only these folders of the host's /usr/include: the whole of it would bring the host's C
# library headers in front of emscripten's.
set(_host_headers "${CMAKE_BINARY_DIR}/host-include")
file(MAKE_DIRECTORY "${_host_headers}")
foreach(dir nlohmann glm stb)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: run bash scripts/deps.sh")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${_host_headers}/${dir}" SYMBOLIC)
endforeach()
include_directories(SYSTEM "${_host_headers}")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
add_library(glm::glm INTERFACE IMPORTED)

set(_bullet_src "${STAMPEDE_WEB_DEPS}/src/bullet3-3.24/src")
set(_bullet_build "${STAMPEDE_WEB_DEPS}/bullet-build/src")
set(BULLET_INCLUDE_DIRS "${_bullet_src}")
set(BULLET_LIBRARIES "${_bullet_build}/BulletCollision/libBulletCollision.a"
                     "${_bullet_build}/LinearMath/libLinearMath.a")
foreach(f ${BULLET_LIBRARIES} "${_bullet_src}/btBulletCollisionCommon.h")
  if(NOT EXISTS "${f}")
    message(FATAL_ERROR "${f} is missing: build with bash scripts/web.sh")
  endif()
endforeach()

add_library(OpenAL::OpenAL INTERFACE IMPORTED)
set_target_properties(OpenAL::OpenAL PROPERTIES INTERFACE_LINK_LIBRARIES "-lopenal")

if(STAMPEDE_BUILD_GRAPHICS)
  find_package(SDL2 CONFIG REQUIRED PATHS "${STAMPEDE_WEB_DEPS}/sdl2" NO_DEFAULT_PATH
               NO_CMAKE_FIND_ROOT_PATH)
  if(NOT TARGET SDL2::SDL2)
    add_library(SDL2::SDL2 ALIAS SDL2::SDL2-static)
  endif()
  # WebGL 2 is OpenGL ES 3.0; the headers are emscripten's.
  set(STAMPEDE_GLESV2_LIBRARY "-sMIN_WEBGL_VERSION=2;-sMAX_WEBGL_VERSION=2" CACHE STRING "")
  # Forced: the toolchain's system root, not whichever one a build tree was first made with.
  set(STAMPEDE_GLES3_INCLUDE_DIR "${EMSCRIPTEN_SYSROOT}/include" CACHE PATH "" FORCE)
endif()

if(STAMPEDE_BUILD_TESTS)
  if(NOT EXISTS /usr/src/googletest/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest's sources are missing: run bash scripts/deps.sh")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
endif()
