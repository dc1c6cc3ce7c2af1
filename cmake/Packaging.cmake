# Installation under GNU directories and the Debian package. Besides the
# program the desktop gets its menu entry, the icon in the hicolor theme and
# the software-centre metadata, all named by the desktop id.
include(GNUInstallDirs)

set(bwc_data ${PROJECT_SOURCE_DIR}/data)
install(FILES ${bwc_data}/${BWC_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${bwc_data}/${BWC_APP_ID}.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The same sizes as the window icon, for desktops that draw no SVG.
foreach(size IN LISTS BWC_ICON_SIZES)
  install(FILES ${bwc_data}/icons/${size}x${size}/${BWC_APP_ID}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${bwc_data}/${BWC_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The program's own licence, where Debian keeps each package's.
install(FILES ${bwc_data}/copyright
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/barrel-weight-calculator)

set(CPACK_PACKAGE_NAME barrel-weight-calculator)
set(CPACK_PACKAGE_VENDOR Quellmark)
set(CPACK_PACKAGE_CONTACT "Quellmark barrel shop <barrel-shop@quellmark.example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Weight and stiffness of a rifle barrel from its dimensions")
set(CPACK_PACKAGE_DESCRIPTION "The barrel shop's calculator: the finished weight of a rifle barrel, the weight
its flutes remove and its stiffness, with a results table that prints on as many pages as it needs.")
set(CPACK_PACKAGE_HOMEPAGE_URL https://quellmark.example.com/barrel-weight-calculator/)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program links, and the versions it needs of them, are
# what dpkg-shlibdeps finds on the release the package is built on (the
# package names change between releases, such as libqt6core6t64 on Debian 13).
# To that come the fonts, which are loaded rather than linked: the face the
# window's layout is drawn for, the fixed-pitch face of the printed page and
# the one that draws the stand-ins for control characters. Each is asked for
# by the package that holds its file here: DejaVu Sans Mono is in
# fonts-dejavu-core on Debian 12 and in fonts-dejavu-mono from Debian 13 on.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(bwc_font_files
  /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf
  /usr/share/fonts/opentype/unifont/unifont.otf)
set(bwc_font_packages)
foreach(file IN LISTS bwc_font_files)
  execute_process(COMMAND dpkg-query -S ${file} OUTPUT_VARIABLE owner RESULT_VARIABLE failed ERROR_QUIET)
  if(failed)
    message(STATUS "No installed package holds ${file}; the Debian package cannot name its font")
    continue()
  endif()
  string(REGEX REPLACE ":.*" "" owner "${owner}")
  list(APPEND bwc_font_packages ${owner})
endforeach()
list(REMOVE_DUPLICATES bwc_font_packages)
string(JOIN ", " CPACK_DEBIAN_PACKAGE_DEPENDS ${bwc_font_packages})
# scripts/package.sh checks the package against the same files.
string(JOIN "\n" bwc_font_lines ${bwc_font_files})
file(WRITE ${PROJECT_BINARY_DIR}/package-fonts.txt "${bwc_font_lines}\n")

include(CPack)
