# The Debian package: `scripts/package` (or cpack -G DEB in a build folder configured with
# prefix /usr) builds voska_<version>_amd64.deb from the install rules. Its dependencies are
# computed by dpkg-shlibdeps from the libraries the program and its modules link, plus those
# it loads on first use and the fonts the form measures and draws its text with.
set(CPACK_PACKAGE_NAME voska)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "voska")
# The package's maintainer: DEBFULLNAME and DEBEMAIL at configure time, as Debian's tools read
# them, else the project's address; -DVOSKA_PACKAGE_MAINTAINER="Name <address>" sets it.
if(DEFINED ENV{DEBEMAIL} AND NOT "$ENV{DEBEMAIL}" STREQUAL "")
  if(DEFINED ENV{DEBFULLNAME} AND NOT "$ENV{DEBFULLNAME}" STREQUAL "")
    set(voska_default_maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
  else()
    set(voska_default_maintainer "voska maintainers <$ENV{DEBEMAIL}>")
  endif()
else()
  set(voska_default_maintainer "voska maintainers <voska@example.org>")
endif()
set(VOSKA_PACKAGE_MAINTAINER "${voska_default_maintainer}" CACHE STRING
    "Maintainer of the Debian package, as \"Name <address>\"")
set(CPACK_PACKAGE_CONTACT "${VOSKA_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VOSKA_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Formato de Libranza: payroll-deduction loan form and schedule")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "voska prints the payroll-deduction loan form (Formato de Libranza) for one\n"
  "employee loan: the installment schedule from the loan ledger and its\n"
  "projection, printed to a CUPS printer, to PDF or PostScript, or to page\n"
  "metafiles, with a spreadsheet of the schedule. The payroll database is\n"
  "SQLite or PostgreSQL. It also lists loans and schedules as CSV or JSON.")
set(CPACK_GENERATOR DEB)
# The package carries the programs without their debugging symbols, nor the compilers' notes
# (.comment, .note), which nothing reads at run time.
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/strip_package_notes.cmake)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# dpkg-shlibdeps resolves the package's own libraries in their private folder.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/lib)
# Arial is drawn as its metric-compatible Liberation Sans. The PostgreSQL client and CUPS are
# loaded on first use (dlopen), where dpkg-shlibdeps cannot see them; libxlsxwriter is linked
# (dpkg-shlibdeps finds it too) and named as well.
# adduser makes the web service's account (postinst).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, libpq5, libcups2, libxlsxwriter4, adduser")
# lpstat lists the queues for the completion of --printer; bash-completion loads the completion.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups-client, bash-completion")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups, postgresql-client")

# The package's changelog and its copyright file in the machine-readable format. The version
# has no Debian revision (the package is native), so the changelog is changelog.gz, compressed
# at the highest level and without a time stamp, so that every build writes the same bytes.
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in ${PROJECT_BINARY_DIR}/debian/changelog @ONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/debian/changelog.gz
                   COMMAND gzip -9 -n -f -k ${PROJECT_BINARY_DIR}/debian/changelog
                   DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog VERBATIM)
add_custom_target(voska_package_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/debian/changelog.gz ${PROJECT_SOURCE_DIR}/cmake/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The maintainer scripts: postinst makes the web service's account `voska` and /etc/voska, and
# tells systemd of its unit; prerm stops the service before a removal; postrm tells systemd
# again. They keep the modes they have in the tree (0755).
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/cmake/debian/postinst ${PROJECT_SOURCE_DIR}/cmake/debian/prerm
    ${PROJECT_SOURCE_DIR}/cmake/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
