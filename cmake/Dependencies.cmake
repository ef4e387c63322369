# Every third-party library is found here, once, and exposed as an imported target.

if(EMSCRIPTEN)
  include(WebDependencies)
  return()
endif()

find_package(glm REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(SDL2 REQUIRED)
find_package(CLI11 REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)

# Debian's Bullet config gives include and library paths relative to its prefix and no target:
# turn it into one imported target so nothing else has to know.
find_package(Bullet REQUIRED CONFIG)
if(NOT TARGET Bullet::Bullet)
  add_library(Bullet::Bullet INTERFACE IMPORTED)
  set(_bullet_include "${BULLET_ROOT_DIR}/${BULLET_INCLUDE_DIR}")
  set(_bullet_libs "")
  foreach(_lib BulletDynamics BulletCollision LinearMath)
    find_library(_bullet_${_lib} NAMES ${_lib} HINTS "${BULLET_ROOT_DIR}/${BULLET_LIBRARY_DIRS}" REQUIRED)
    list(APPEND _bullet_libs "${_bullet_${_lib}}")
  endforeach()
  set_target_properties(Bullet::Bullet PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${_bullet_include}"
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${_bullet_include}"
    INTERFACE_LINK_LIBRARIES "${_bullet_libs}")
endif()

# stb is header-only; its implementation is compiled once in render/.
find_path(STB_INCLUDE_DIR stb/stb_truetype.h REQUIRED)
add_library(stb::stb INTERFACE IMPORTED)
set_target_properties(stb::stb PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${STB_INCLUDE_DIR}")

if(CLAWWARD_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(CLAWWARD_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
