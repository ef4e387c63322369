# The web build's libraries, as the same imported targets the native build finds (see
# Dependencies.cmake). SDL2 and Bullet are WebAssembly builds in a cache outside the tree, made
# once by scripts/web_deps.sh; the header-only libraries come from the machine's Debian packages,
# each through a folder of its own, since /usr/include as a whole would put the machine's C
# library in front of Emscripten's.

set(CLAWWARD_WEB_PREFIX "" CACHE PATH "SDL2 and Bullet built for WebAssembly (empty: scripts/web_deps.sh makes them)")
if(NOT CLAWWARD_WEB_PREFIX OR NOT EXISTS "${CLAWWARD_WEB_PREFIX}/.complete")
  message(STATUS "SDL2 and Bullet for WebAssembly: scripts/web_deps.sh (builds them once)")
  execute_process(COMMAND "${PROJECT_SOURCE_DIR}/scripts/web_deps.sh"
                  OUTPUT_VARIABLE _web_prefix OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE _web_deps_result)
  if(NOT _web_deps_result EQUAL 0)
    message(FATAL_ERROR "scripts/web_deps.sh could not build SDL2 and Bullet for WebAssembly")
  endif()
  set(CLAWWARD_WEB_PREFIX "${_web_prefix}" CACHE PATH "" FORCE)
endif()

# Emscripten's libc++ lacks a few C++20 pieces the code uses; small stand-ins fill them in.
set(_web_compat "${PROJECT_SOURCE_DIR}/cmake/web/include")

# Header-only libraries, one link each, so only they are seen.
set(_web_headers "${CMAKE_BINARY_DIR}/web-headers")
file(MAKE_DIRECTORY "${_web_headers}")
foreach(_dir glm nlohmann CLI stb)
  if(NOT EXISTS "/usr/include/${_dir}")
    message(FATAL_ERROR "/usr/include/${_dir} is missing (scripts/setup.sh installs it)")
  endif()
  file(CREATE_LINK "/usr/include/${_dir}" "${_web_headers}/${_dir}" SYMBOLIC)
endforeach()

add_library(clawward_web_headers INTERFACE)
target_include_directories(clawward_web_headers SYSTEM INTERFACE "${_web_headers}")
foreach(_target glm::glm nlohmann_json::nlohmann_json CLI11::CLI11 stb::stb)
  add_library(${_target} INTERFACE IMPORTED)
  set_target_properties(${_target} PROPERTIES INTERFACE_LINK_LIBRARIES clawward_web_headers)
endforeach()

add_library(SDL2::SDL2 STATIC IMPORTED)
set_target_properties(SDL2::SDL2 PROPERTIES
  IMPORTED_LOCATION "${CLAWWARD_WEB_PREFIX}/lib/libSDL2.a"
  INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${CLAWWARD_WEB_PREFIX}/include"
  INTERFACE_INCLUDE_DIRECTORIES "${CLAWWARD_WEB_PREFIX}/include")

add_library(Bullet::Bullet INTERFACE IMPORTED)
set_target_properties(Bullet::Bullet PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${CLAWWARD_WEB_PREFIX}/include/bullet"
  INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${CLAWWARD_WEB_PREFIX}/include/bullet"
  INTERFACE_LINK_LIBRARIES "${CLAWWARD_WEB_PREFIX}/lib/libBulletDynamics.a;${CLAWWARD_WEB_PREFIX}/lib/libBulletCollision.a;${CLAWWARD_WEB_PREFIX}/lib/libLinearMath.a")

# The browser's WebGL 2 stands where libepoxy does on desktop.
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
set_target_properties(PkgConfig::EPOXY PROPERTIES
  INTERFACE_LINK_OPTIONS "-sMIN_WEBGL_VERSION=2;-sMAX_WEBGL_VERSION=2")

# Every target: the stand-ins first, and C++ exceptions caught (content errors are exceptions,
# and Emscripten turns catching off unless asked).
add_compile_options(-isystem "${_web_compat}" -fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
