# The Debian package, from the install rules: cpack -G DEB in a build tree
# configured with -DCMAKE_INSTALL_PREFIX=/usr. Its dependencies are those of
# the shared libraries the programs link (dpkg-shlibdeps, from dpkg-dev).
set(CPACK_PACKAGE_NAME platebench)
set(CPACK_PACKAGE_VENDOR "platebench")
set(CPACK_PACKAGE_CONTACT "platebench developers <platebench@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "test bench for licence-plate recognition engines")
set(CPACK_PACKAGE_DESCRIPTION
  "An operator picks a recognition mode and a folder of images and clicks the files; the
bench hands each to the engine library and shows the plate text, time, confidence,
rectangle and picture. platebench-eval scores engines on labelled folders and checks an
engine against the contract. Ships a default engine and the kit for engine authors.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's platform plugins and fonts (libwmf draws in the URW ones), which
# no library links.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qt6-qpa-plugins, fonts-dejavu-core, fonts-arphic-uming, fonts-wqy-zenhei, fonts-urw-base35")
set(CPACK_STRIP_FILES ON)
include(CPack)
