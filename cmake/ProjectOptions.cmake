# Warnings and sanitizers for our own targets, through one interface target.
add_library(clawward_options INTERFACE)
target_compile_options(clawward_options INTERFACE -Wall -Wextra -Wnon-virtual-dtor
                       -Wno-missing-field-initializers)
# GCC's local-only shadow check has no clang spelling; the GCC builds keep it, and clang
# passes over the pragmas that name it.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(clawward_options INTERFACE -Wshadow=local)
else()
  target_compile_options(clawward_options INTERFACE -Wno-unknown-warning-option)
endif()
if(CLAWWARD_WERROR)
  target_compile_options(clawward_options INTERFACE -Werror)
endif()
if(CLAWWARD_SANITIZE)
  target_compile_options(clawward_options INTERFACE -fsanitize=address,undefined
                         -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(clawward_options INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

if(CLAWWARD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "CLAWWARD_FUZZ needs clang (the fuzz preset uses clang++-14)")
  endif()
  # Coverage feedback for the fuzzer in all our code; only the fuzz targets link its main.
  target_compile_options(clawward_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

# clawward_sources(VAR dir...): every .cpp below the given folders (relative to the current
# CMakeLists), found again whenever a file is added.
function(clawward_sources var)
  set(sources "")
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  set(${var} ${sources} PARENT_SCOPE)
endfunction()

# clawward_module(NAME DIRS dir... DEPS ...): a static library from every .cpp in the folders.
function(clawward_module name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  clawward_sources(sources ${ARG_DIRS})
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC clawward_options ${ARG_DEPS})
endfunction()
