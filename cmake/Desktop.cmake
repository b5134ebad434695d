# What makes an installed Velmora a desktop program: the desktop entry (opening "*.vlm"
# files), the mime type for them, the icon as SVG and as a 256-pixel PNG rendered from it,
# and the Debian package (cpack -G DEB) whose dependencies are the libraries it links to.
find_package(Qt6 6.4 REQUIRED COMPONENTS Svg)

# The installed entry names the program by its name: the package puts it on the PATH. The
# association a user asks for writes an entry of its own with the full path (unt_Register).
set(VELMORA_EXEC "velmora %f")
configure_file(${PROJECT_SOURCE_DIR}/desktop/velmora.desktop.in ${PROJECT_BINARY_DIR}/velmora.desktop @ONLY)

add_executable(render_icon ${PROJECT_SOURCE_DIR}/desktop/render_icon.cpp)
target_link_libraries(render_icon PRIVATE Qt6::Gui Qt6::Svg)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/velmora-256.png
  COMMAND render_icon ${PROJECT_SOURCE_DIR}/desktop/velmora.svg ${PROJECT_BINARY_DIR}/velmora-256.png 256
  DEPENDS render_icon ${PROJECT_SOURCE_DIR}/desktop/velmora.svg
  COMMENT "Rendering the 256-pixel icon")
add_custom_target(velmora_icon ALL DEPENDS ${PROJECT_BINARY_DIR}/velmora-256.png)

install(FILES ${PROJECT_BINARY_DIR}/velmora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/desktop/velmora.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${PROJECT_SOURCE_DIR}/desktop/velmora.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_BINARY_DIR}/velmora-256.png RENAME velmora.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
# The package's copyright file in Debian's machine-readable format: the project's licence and
# that of everything it ships.
install(FILES ${PROJECT_SOURCE_DIR}/desktop/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/velmora)

# ---- The Debian package ------------------------------------------------------------------
# Debian's own triggers refresh the desktop, mime and icon databases when the package comes
# and goes, so the package needs no scripts of its own.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR "Velmora")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "workbench for learning algorithms")
# The extended description only: CPack puts the summary above it as the synopsis and
# indents every line by one blank, as dpkg wants it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Students write small structured programs in a teaching language with\na Czech pseudocode and an English code vocabulary, check and run them,\nstep through them and watch every variable and array. The package also\nholds velmora-cli, which checks, runs, formats and translates algorithms.")
set(CPACK_PACKAGE_CONTACT "Velmora team")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Velmora team")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The libraries the programs link to, found by dpkg-shlibdeps; Qt's platform plugins are
# loaded, not linked, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-liberation2, xdg-utils")
# The licence: the GPL, version 3 or later (the editor component it links is GPL-3.0).
# SPDX-License-Identifier: GPL-3.0-or-later
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
include(CPack)
