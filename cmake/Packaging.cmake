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
# Written out rather than left to dpkg-shlibdeps, so that the package also
# names what the program loads without linking it: the font the layout is
# drawn for. The window icon is PNG, which Qt reads itself. The Qt libraries are
# asked for at the version the program was built against (Debian 12: 6.4.2),
# the C and C++ run-time at what a Debian 12 build links; scripts/package.sh
# checks that this list implies everything dpkg-shlibdeps finds.
set(bwc_qt ${Qt6_VERSION})
string(JOIN ", " CPACK_DEBIAN_PACKAGE_DEPENDS
  "libc6 (>= 2.34)"
  "libstdc++6 (>= 11)"
  "libgcc-s1 (>= 3.0)"
  "libqt6core6 (>= ${bwc_qt})"
  "libqt6gui6 (>= ${bwc_qt})"
  "libqt6widgets6 (>= ${bwc_qt})"
  "libqt6printsupport6 (>= ${bwc_qt})"
  "fonts-dejavu-core"
  "fonts-unifont")

include(CPack)
