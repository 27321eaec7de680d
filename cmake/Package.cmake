# The Debian package: `cpack -G DEB` in a build folder (scripts/package.sh) makes
# vendral_<version>_amd64.deb from what Install.cmake installs, under /usr. The shared libraries'
# packages come from dpkg-shlibdeps; what the programs load by name is listed here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vendral)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${VENDRAL_VENDOR}")
set(CPACK_PACKAGE_CONTACT ${VENDRAL_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "copy Taobao and Tmall listings into an import package")
# The extended description, in lines of Debian's length (at most 80 characters).
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Vendral copies item listings from Taobao and Tmall into an import package for"
  "淘宝助理 4.x and 5.x: one GBK CSV file and a folder of pictures beside it."
  ""
  "The package holds three programs: vendral, the desktop program; vendral-cli,"
  "the same jobs without a window, for scripts; and vendral-marketsim, a simulated"
  "marketplace on 127.0.0.1 for trying the programs out and for tests.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VENDRAL_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VENDRAL_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's texts are Chinese: without a CJK font they show as boxes. OpenCC loads its
# traditional-to-simplified tables from libopencc-data, which libopencc1.1 already depends on.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei | fonts-wqy-zenhei | fonts-noto-cjk")
# Qt's own texts in Chinese (是/否/取消, the file dialog); xdg-open opens the package folder, the
# workbook and addresses with the desktop's programs.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, xdg-utils")
include(CPack)
