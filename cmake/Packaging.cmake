# The Debian package: `cpack -G DEB` in the build tree makes
# kx520_<version>_<arch>.deb with both programs, the capture program, the
# headset's audio plug-in, the data, the udev rule, the desktop entry, the
# AppStream metainfo and the manual pages (docs/packaging.md).

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kx520)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The KX520 developers")
set(CPACK_PACKAGE_CONTACT ${KX520_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configure KX520 keyboards, mice, mouse pads and headsets")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Key assignments, macros typed or recorded live, lighting (the devices' own\n"
    "effects, per-key effects and light that follows the music), mouse\n"
    "sensitivity stages, report rate and recoil patterns, and the headset's\n"
    "audio settings, with several profiles per device. kx520ctl does the same\n"
    "from scripts.")
string(REPLACE ";" "" CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${KX520_PROJECT_URL})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Libraries the programs link come from dpkg-shlibdeps; what they load or
# start at run time is recommended.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "caps, rubberband-ladspa, fonts-dejavu-core, fonts-noto-cjk, fonts-noto-core, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_SOURCE_DIR}/data/debian/postinst ${CMAKE_SOURCE_DIR}/data/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
