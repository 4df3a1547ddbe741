# Compiles the locale tables into the core: one generated source holding every table as text.
# Included from core/CMakeLists.txt; sets TIKRA_LOCALE_TABLES_SOURCE.
file(GLOB TIKRA_LOCALE_FILES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/locales/??/*.json"
     "${CMAKE_SOURCE_DIR}/locales/plugins/*/*.json")
set(TIKRA_LOCALE_TABLES_SOURCE "${CMAKE_CURRENT_BINARY_DIR}/generated/locale_tables.cpp")
add_custom_command(
  OUTPUT "${TIKRA_LOCALE_TABLES_SOURCE}"
  COMMAND "${CMAKE_COMMAND}" "-DLOCALES_DIR=${CMAKE_SOURCE_DIR}/locales"
          "-DOUTPUT=${TIKRA_LOCALE_TABLES_SOURCE}" -P
          "${CMAKE_CURRENT_LIST_DIR}/write_locale_tables.cmake"
  DEPENDS ${TIKRA_LOCALE_FILES} "${CMAKE_CURRENT_LIST_DIR}/write_locale_tables.cmake"
  COMMENT "Compiling the locale tables"
  VERBATIM)
