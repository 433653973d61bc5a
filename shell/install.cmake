# `cmake --install`: the layout a distribution ships (see CMakeLists.txt for the folders), with
# the launcher, its icon, the AppStream metainfo and the manual page. The launcher's names come
# from the words table (tools/launcher_words.cpp).
set(PIZZA_APP_ID "${PIZZA_OWN_PACKAGE_ID}" CACHE STRING "Desktop id of the game (launcher, metainfo, icon)")
set(PIZZA_HOMEPAGE "https://pizza-maker.example" CACHE STRING "The game's web page (metainfo)")

set(desktop_dir ${CMAKE_BINARY_DIR}/desktop)
configure_file(${CMAKE_SOURCE_DIR}/shell/desktop/pizza.desktop.in ${desktop_dir}/launcher.desktop.in @ONLY)
set(PIZZA_METAINFO_FILE ${desktop_dir}/${PIZZA_APP_ID}.metainfo.xml)
configure_file(${CMAKE_SOURCE_DIR}/shell/desktop/pizza.metainfo.xml.in ${PIZZA_METAINFO_FILE} @ONLY)
set(PIZZA_DESKTOP_FILE ${desktop_dir}/${PIZZA_APP_ID}.desktop)
add_custom_command(OUTPUT ${PIZZA_DESKTOP_FILE}
  COMMAND launcher_words ${WORDS} ${desktop_dir}/launcher.desktop.in ${PIZZA_DESKTOP_FILE}
  DEPENDS launcher_words ${WORDS} ${desktop_dir}/launcher.desktop.in
  COMMENT "Writing the launcher in every language of the words table")
add_custom_target(launcher ALL DEPENDS ${PIZZA_DESKTOP_FILE})

install(TARGETS pizza RUNTIME DESTINATION ${PIZZA_INSTALL_BINDIR})
install(TARGETS pizzagame pizzaengine LIBRARY DESTINATION ${PIZZA_INSTALL_LIBDIR})
install(DIRECTORY ${CMAKE_BINARY_DIR}/assets/ DESTINATION ${PIZZA_INSTALL_DATADIR} PATTERN .generated EXCLUDE)
foreach(size 192 512)
  install(FILES ${CMAKE_BINARY_DIR}/assets/icon_${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${PIZZA_APP_ID}.png)
endforeach()
install(FILES ${PIZZA_DESKTOP_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PIZZA_METAINFO_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/shell/desktop/pizza.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
