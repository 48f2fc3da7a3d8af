# Writes the header with the program's version: the project version, what
# `git describe` says about the checkout, and the build date. Run at every
# build; the header is replaced only when its text changes, so an unchanged
# checkout compiles nothing again. A clone without tags gives the commit
# alone, a source tree without .git the project version alone.
# Inputs: QUELLE (source folder), ZIEL (header), VERSION.
set(beschreibung "")
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS "${QUELLE}/.git")
  execute_process(COMMAND "${GIT_EXECUTABLE}" describe --tags --always --dirty
                  WORKING_DIRECTORY "${QUELLE}"
                  OUTPUT_VARIABLE beschreibung OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE ergebnis ERROR_QUIET)
  if(NOT ergebnis EQUAL 0)
    set(beschreibung "")
  endif()
endif()
# A reproducible build names its date through SOURCE_DATE_EPOCH; string()
# honours it.
string(TIMESTAMP datum "%d.%m.%Y" UTC)
set(text "// Generated at build time; do not edit.
#pragma once
#define FUHRPARK_VERSION \"${VERSION}\"
#define FUHRPARK_GIT_BESCHREIBUNG \"${beschreibung}\"
#define FUHRPARK_ERSTELLUNGSDATUM \"${datum}\"
")
set(alt "")
if(EXISTS "${ZIEL}")
  file(READ "${ZIEL}" alt)
endif()
if(NOT alt STREQUAL text)
  file(WRITE "${ZIEL}" "${text}")
endif()
