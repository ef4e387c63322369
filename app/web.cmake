# The game for browsers: build/web/ holds the page, clawward.js, clawward.wasm and clawward.data
# (the content and the font, preloaded into the page's file system before the game starts).
# The desktop executable is not part of this build.
set_target_properties(clawward PROPERTIES EXCLUDE_FROM_ALL ON)

add_executable(clawward_web web_main.cpp web_file_system.cpp web_bench.cpp)
target_link_libraries(clawward_web PRIVATE clawward_runtime app_window)
set_target_properties(clawward_web PROPERTIES OUTPUT_NAME clawward SUFFIX ".js"
                      RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")

# The renderer's font (render/font.h), at the same path in the page's file system.
set(_font "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
set(_sdl_js_functions "${CMAKE_CURRENT_BINARY_DIR}/sdl_js_functions.json")
file(WRITE "${_sdl_js_functions}" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
file(GLOB_RECURSE _content CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/content/*")
target_link_options(clawward_web PRIVATE
  # No threads: a phone's browser may not allow shared memory.
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sFORCE_FILESYSTEM=1
  -lidbfs.js
  # SDL's audio calls these from JavaScript, which Emscripten leaves out unless named (from a
  # file, as their names start with a $ that make and the shell would take).
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${_sdl_js_functions}"
  "-sEXPORTED_FUNCTIONS=[_main,_clawward_state_json,_clawward_touch_cancelled]"
  "-sEXPORTED_RUNTIME_METHODS=[FS,IDBFS,UTF8ToString,addRunDependency,removeRunDependency]"
  # SHELL: keeps the repeated flags, which CMake would otherwise fold into one.
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@/content"
  "SHELL:--exclude-file *README.md"
  "SHELL:--preload-file ${_font}@${_font}")
set_property(TARGET clawward_web APPEND PROPERTY LINK_DEPENDS ${_content} ${_font})

# The page around it: the shell, the manifest, the icon and the service worker, whose cache is
# named after the build's files so a new build replaces it whole.
set(_page_files index.html manifest.webmanifest)
set(_page_outputs "")
foreach(_file ${_page_files})
  add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/${_file}"
                     COMMAND ${CMAKE_COMMAND} -E copy "${PROJECT_SOURCE_DIR}/web/${_file}"
                             "${CMAKE_BINARY_DIR}/${_file}"
                     DEPENDS "${PROJECT_SOURCE_DIR}/web/${_file}")
  list(APPEND _page_outputs "${CMAKE_BINARY_DIR}/${_file}")
endforeach()
add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/icon.svg"
                   COMMAND ${CMAKE_COMMAND} -E copy "${PROJECT_SOURCE_DIR}/dist/clawward.svg"
                           "${CMAKE_BINARY_DIR}/icon.svg"
                   DEPENDS "${PROJECT_SOURCE_DIR}/dist/clawward.svg")
list(APPEND _page_outputs "${CMAKE_BINARY_DIR}/icon.svg")
add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/sw.js"
                   COMMAND ${CMAKE_COMMAND} -DDIR=${CMAKE_BINARY_DIR}
                           -DTEMPLATE=${PROJECT_SOURCE_DIR}/web/sw.js
                           -P ${PROJECT_SOURCE_DIR}/cmake/web/stamp_service_worker.cmake
                   DEPENDS clawward_web "${PROJECT_SOURCE_DIR}/web/sw.js" ${_page_outputs}
                           "${PROJECT_SOURCE_DIR}/cmake/web/stamp_service_worker.cmake")
add_custom_target(clawward_page ALL DEPENDS "${CMAKE_BINARY_DIR}/sw.js" ${_page_outputs})
