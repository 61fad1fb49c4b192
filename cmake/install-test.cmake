# Installs the build in BUILD_DIR into a fresh prefix under WORK_DIR, moves the prefix, and runs
# the moved game headless for a second: it must find its assets beside itself, not in the build.
#   cmake -DBUILD_DIR=<build> -DWORK_DIR=<scratch> -P install-test.cmake
# require(MESSAGE CONDITION...): stops the test with MESSAGE unless the condition holds.
function(require message)
  if(NOT (${ARGN}))
    message(FATAL_ERROR "${message}")
  endif()
endfunction()

# The pixel width and height of a PNG, from its header.
function(png_size file out_w out_h)
  file(READ ${file} head LIMIT 24 HEX)
  string(SUBSTRING "${head}" 32 8 w)
  string(SUBSTRING "${head}" 40 8 h)
  math(EXPR w "0x${w}")
  math(EXPR h "0x${h}")
  set(${out_w} ${w} PARENT_SCOPE)
  set(${out_h} ${h} PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/elsewhere)
set(first ${WORK_DIR}/first-prefix)
set(moved ${WORK_DIR}/moved-prefix)

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${first}
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
require("cmake --install failed (${rc}): ${err}" rc EQUAL 0)
file(RENAME ${first} ${moved})

foreach(path bin/grimtrail share/applications/grimtrail.desktop
             share/grimtrail/assets/images/game/game-assets.png
             share/grimtrail/assets/images/game/game-assets.json)
  require("the install lacks ${path}" EXISTS ${moved}/${path})
endforeach()
require("the build's stamp was installed" NOT EXISTS ${moved}/share/grimtrail/assets/.stamp)
require("the icons were installed as assets" NOT EXISTS ${moved}/share/grimtrail/assets/icons)
foreach(size 64 128 256)
  set(icon ${moved}/share/icons/hicolor/${size}x${size}/apps/grimtrail.png)
  require("the install lacks the ${size} pixel icon" EXISTS ${icon})
  png_size(${icon} w h)
  require("the ${size} pixel icon is ${w}x${h}" w EQUAL ${size} AND h EQUAL ${size})
endforeach()
file(STRINGS ${moved}/share/applications/grimtrail.desktop entry)
foreach(line "Exec=grimtrail" "Icon=grimtrail" "Name=Grimtrail")
  list(FIND entry "${line}" at)
  require("the desktop entry lacks ${line}" at GREATER -1)
endforeach()

# From another folder, so that nothing is found relative to where it was started.
execute_process(COMMAND ${moved}/bin/grimtrail --headless --run-for 1000 --seed 1
                        --documents ${WORK_DIR}/documents --screenshot 1000:shot.png
                WORKING_DIRECTORY ${WORK_DIR}/elsewhere
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out TIMEOUT 120)
require("the installed game failed (${rc}):\n${out}" rc EQUAL 0)
string(FIND "${out}" "assets: ${moved}/share/grimtrail/assets\n" at)
require("the installed game did not take the assets beside it:\n${out}" at GREATER -1)
string(REGEX MATCH "[^\n]*(cannot read|cannot load|bad sheet|bad bitmap font)[^\n]*" bad "${out}")
require("the installed game could not load an asset: ${bad}" NOT bad)
require("the installed game wrote no screenshot" EXISTS ${WORK_DIR}/elsewhere/shot.png)
png_size(${WORK_DIR}/elsewhere/shot.png w h)
require("the screenshot is empty" w GREATER 0 AND h GREATER 0)

# With a leaderboard server named (a closed port), the moved game loads its network module from
# beside itself and only then finds the server offline.
execute_process(COMMAND ${moved}/bin/grimtrail --headless --run-for 1000 --seed 1
                        --documents ${WORK_DIR}/documents --leaderboard-server http://127.0.0.1:1
                WORKING_DIRECTORY ${WORK_DIR}/elsewhere
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out TIMEOUT 120)
require("the installed game failed with a leaderboard server (${rc}):\n${out}" rc EQUAL 0)
string(FIND "${out}" "network module" at)
require("the installed game did not load its network module:\n${out}" at EQUAL -1)
string(FIND "${out}" "leaderboard: offline: http://127.0.0.1:1" at)
require("the installed game did not try the server:\n${out}" at GREATER -1)
file(REMOVE_RECURSE ${WORK_DIR})
message(STATUS "installed, moved and ran from ${moved}")
