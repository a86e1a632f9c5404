# `make package`: a Debian package of what `cmake --install` lays out, its dependencies found from the
# libraries the program links (dpkg-shlibdeps).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mrv)
set(CPACK_PACKAGE_VERSION 0.1.0)
set(CPACK_PACKAGE_CONTACT "mrv developers <mrv@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Native host of a 2D side-view online role-playing game, and its content tools")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Text is drawn through fontconfig's faces: Latin from DejaVu, Chinese from WenQuanYi Micro Hei.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-wqy-microhei")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
