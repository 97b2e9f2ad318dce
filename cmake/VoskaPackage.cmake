# The Debian package: `scripts/package` (or cpack -G DEB in a build folder configured with
# prefix /usr) builds voska_<version>_amd64.deb from the install rules. Its dependencies are
# computed by dpkg-shlibdeps from the libraries the program and its modules link, plus those
# it loads on first use and the fonts the form measures and draws its text with.
set(CPACK_PACKAGE_NAME voska)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "voska")
set(CPACK_PACKAGE_CONTACT "voska <voska@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Formato de Libranza: payroll-deduction loan form and schedule")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "voska prints the payroll-deduction loan form (Formato de Libranza) for one\n"
  "employee loan: the installment schedule from the loan ledger and its\n"
  "projection, printed to a CUPS printer, to PDF or PostScript, or to page\n"
  "metafiles, with a spreadsheet of the schedule. The payroll database is\n"
  "SQLite or PostgreSQL. It also lists loans and schedules as CSV or JSON.")
set(CPACK_GENERATOR DEB)
# The package carries the programs without their debugging symbols.
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# dpkg-shlibdeps resolves the package's own libraries in their private folder.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/lib)
# Arial is drawn as its metric-compatible Liberation Sans. The PostgreSQL client, CUPS and
# libxlsxwriter are loaded on first use (dlopen), where dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, libpq5, libcups2, libxlsxwriter4")
# lpstat lists the queues for the completion of --printer; bash-completion loads the completion.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups-client, bash-completion")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups, postgresql-client")
include(CPack)
