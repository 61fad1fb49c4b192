# The browser build (emscripten): the libraries come from the prefix that scripts/web-libs.sh
# builds from the Debian source packages, the assets from a folder staged by scripts/web.sh, and
# there is no asset generator, no test program and no benchmark here. scripts/web.sh drives it.
set(GRIMTRAIL_WEB_PREFIX "" CACHE PATH "the libraries built for wasm32 by scripts/web-libs.sh")
set(GRIMTRAIL_WEB_ASSETS "" CACHE PATH "the assets to preload (one image set, one audio format)")
set(GRIMTRAIL_WEB_IMAGE_SET "@2x" CACHE STRING "the image set the staged assets hold")
if(NOT GRIMTRAIL_WEB_PREFIX OR NOT EXISTS ${GRIMTRAIL_WEB_PREFIX}/lib/libSDL2.a)
  message(FATAL_ERROR "GRIMTRAIL_WEB_PREFIX must name the prefix scripts/web-libs.sh built")
endif()
set(GRIMTRAIL_TESTS OFF CACHE BOOL "" FORCE)
set(GRIMTRAIL_BENCH OFF CACHE BOOL "" FORCE)
set(GRIMTRAIL_FUZZ OFF CACHE BOOL "" FORCE)

# The game catches the parse errors of damaged saves; emscripten only catches when asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# Built for size: the code is most of what a phone downloads before the first frame, and the
# game's frames are spent in the browser's drawing rather than in its own code. Given after the
# build type's flags, so that it is the one that counts, also for the linker's optimiser.
add_compile_options(-Oz)
add_link_options(-Oz)
add_compile_options(
  "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${PROJECT_SOURCE_DIR}/web/compat/charconv-floats.h>")

# Only the prefix's libraries exist for wasm32: the host's (ALSA, say) must not be found.
set(ENV{PKG_CONFIG_LIBDIR} ${GRIMTRAIL_WEB_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
find_package(PkgConfig)
set(P ${GRIMTRAIL_WEB_PREFIX})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${P}/include)
add_library(PkgConfig::TINYXML2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::TINYXML2 INTERFACE ${P}/include)
target_link_libraries(PkgConfig::TINYXML2 INTERFACE ${P}/lib/libtinyxml2.a)
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 INTERFACE ${P}/include/SDL2 ${P}/include)
target_link_libraries(PkgConfig::SDL2 INTERFACE
  ${P}/lib/libSDL2_ttf.a ${P}/lib/libfreetype.a ${P}/lib/libSDL2_mixer.a ${P}/lib/libSDL2_image.a
  ${P}/lib/libSDL2.a)

# After src/: the executable becomes the page.
function(grimtrail_web_page)
  set(web ${PROJECT_SOURCE_DIR}/web)
  target_sources(grimtrail PRIVATE ${PROJECT_SOURCE_DIR}/src/web-loop.cpp
    ${PROJECT_SOURCE_DIR}/src/net/fetch-transport.cpp)
  target_compile_definitions(grimtrail PRIVATE GRIMTRAIL_WEB_IMAGE_SET="${GRIMTRAIL_WEB_IMAGE_SET}")
  set_target_properties(grimtrail PROPERTIES OUTPUT_NAME index SUFFIX .html
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  target_link_options(grimtrail PRIVATE
    -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sMINIFY_HTML=0
    -lidbfs.js -sFORCE_FILESYSTEM=1
    # The leaderboard's requests go through the page's fetch; its cache in IndexedDB is not
    # wanted (the answers are read once), nor the database it would open before the first frame.
    -sFETCH=1 -sFETCH_SUPPORT_INDEXEDDB=0
    # SDL's audio needs two library functions it does not pull in ($autoResumeAudioContext,
    # $dynCall): without them the page dies before its first frame. Listed in a file, since a
    # dollar sign does not pass unharmed through CMake, Ninja and the shell.
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web}/library-funcs.json
    # The file packager's loaders of the later parts (game.js, more.js) call the last four.
    "-sEXPORTED_RUNTIME_METHODS=[\"UTF8ToString\",\"ccall\",\"FS_createPath\",\"FS_createDataFile\",\"addRunDependency\",\"removeRunDependency\"]"
    --shell-file ${web}/shell.html --pre-js ${web}/pre.js
    --preload-file ${GRIMTRAIL_WEB_ASSETS}@/assets)
  # emcc's optimiser is a node program that needs Debian's acorn.
  set_property(TARGET grimtrail PROPERTY RULE_LAUNCH_LINK
    "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
  set_property(TARGET grimtrail APPEND PROPERTY LINK_DEPENDS ${web}/shell.html ${web}/pre.js
    ${web}/library-funcs.json ${GRIMTRAIL_WEB_ASSETS}.stamp)
endfunction()

# The headless browser test: the page in Debian's chromium, driven by puppeteer-core from npm.
enable_testing()
add_test(NAME web.browser
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/web/run.sh ${CMAKE_BINARY_DIR})
