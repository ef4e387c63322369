# Warnings and sanitizers for our own targets, through one interface target.
add_library(clawward_options INTERFACE)
target_compile_options(clawward_options INTERFACE -Wall -Wextra -Wshadow=local -Wnon-virtual-dtor
                       -Wno-missing-field-initializers)
if(CLAWWARD_WERROR)
  target_compile_options(clawward_options INTERFACE -Werror)
endif()
if(CLAWWARD_SANITIZE)
  target_compile_options(clawward_options INTERFACE -fsanitize=address,undefined
                         -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(clawward_options INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

# add_module(NAME DIR... DEPS ...): a static library from every .cpp in the given folders.
function(clawward_module name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  set(sources "")
  foreach(dir ${ARG_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC clawward_options ${ARG_DEPS})
endfunction()
