# Installs the build into a fresh prefix and checks the tree a player or a packager gets: the
# game, its content, the desktop entry and the icon, and that the installed game finds its
# content when started from another folder.
#   cmake -DBUILD_DIR=... -DPREFIX=... -P check_install.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${installed})")
endif()

foreach(file bin/clawward share/clawward/build.json share/clawward/assets/sounds.json
             share/clawward/scenes/level1.json share/applications/clawward.desktop
             share/icons/hicolor/scalable/apps/clawward.svg)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "the install has no ${file}")
  endif()
endforeach()

file(READ "${PREFIX}/share/applications/clawward.desktop" desktop)
foreach(line "Exec=clawward" "Icon=clawward" "Type=Application")
  string(FIND "${desktop}" "${line}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the desktop entry lacks ${line}")
  endif()
endforeach()

# Started from a folder with no content of its own, with no --content.
set(elsewhere "${PREFIX}/elsewhere")
file(MAKE_DIRECTORY "${elsewhere}")
execute_process(COMMAND "${PREFIX}/bin/clawward" --check-content WORKING_DIRECTORY "${elsewhere}"
                RESULT_VARIABLE checked OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT checked EQUAL 0)
  message(FATAL_ERROR "the installed game did not find its content: ${out}${err}")
endif()
string(FIND "${out}" "share/clawward" at)
if(at LESS 0)
  message(FATAL_ERROR "the installed game checked other content than its own: ${out}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
