# The output module's spreadsheet export (WINEXPEXCEL): a library of its own on libxlsxwriter.
pkg_check_modules(VOSKA_XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
add_library(appdata_export spreadsheet_export.cpp)
target_link_libraries(appdata_export PUBLIC runtime_lists runtime_values runtime_core PRIVATE PkgConfig::VOSKA_XLSXWRITER)
voska_test(appdata_export_test SOURCES spreadsheet_export_test.cpp LIBS appdata_export)
