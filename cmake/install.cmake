# cmake --install: the game in <prefix>/bin, its network module in <prefix>/lib/grimtrail, its
# generated assets in <prefix>/share/grimtrail/assets, a desktop entry and the icon assetgen draws. The game finds the
# assets from its own folder, so the prefix can be moved after installing.
include(GNUInstallDirs)

set(GRIMTRAIL_INSTALL_ASSET_DIR ${CMAKE_INSTALL_DATADIR}/grimtrail/assets)
file(RELATIVE_PATH installed_assets /${CMAKE_INSTALL_BINDIR} /${GRIMTRAIL_INSTALL_ASSET_DIR})
target_compile_definitions(grimtrail PRIVATE GRIMTRAIL_INSTALLED_ASSETS="${installed_assets}")

install(TARGETS grimtrail RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The leaderboard's transport, at the place the game looks for it from its own folder.
if(TARGET grimtrail-http)
  install(TARGETS grimtrail-http LIBRARY DESTINATION ${GRIMTRAIL_MODULE_INSTALL_DIR})
endif()
install(DIRECTORY ${GRIMTRAIL_ASSET_DIR}/ DESTINATION ${GRIMTRAIL_INSTALL_ASSET_DIR}
        PATTERN ".stamp" EXCLUDE
        PATTERN "icons" EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/dist/grimtrail.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(icon "grimtrail.png|64" "grimtrail@2x.png|128" "grimtrail@4x.png|256")
  string(REPLACE "|" ";" parts "${icon}")
  list(GET parts 0 file)
  list(GET parts 1 size)
  install(FILES ${GRIMTRAIL_ASSET_DIR}/icons/${file} RENAME grimtrail.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

if(GRIMTRAIL_TESTS)
  # Installs into a fresh prefix, moves it, and starts the moved game headless for a second.
  add_test(NAME install.moved-prefix
           COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR}
                   -DWORK_DIR=${CMAKE_BINARY_DIR}/install-test
                   -P ${PROJECT_SOURCE_DIR}/cmake/install-test.cmake)
  set_tests_properties(install.moved-prefix PROPERTIES
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy"
    TIMEOUT 300)
endif()
