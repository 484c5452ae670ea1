# Writes the C++ list of the compiled entries from entries.txt:
#   cmake -DENTRIES=entries.txt -DOUT=gateway/entries.h -P cmake/entries_header.cmake
# gateway/entries.h is checked in (the package and build_plugins have no configure step);
# the test entries_header compares it with a fresh copy.
if(NOT ENTRIES OR NOT OUT)
  message(FATAL_ERROR "usage: cmake -DENTRIES=entries.txt -DOUT=FILE -P entries_header.cmake")
endif()
file(STRINGS ${ENTRIES} lines REGEX "^[^#]")
set(rows "")
foreach(line ${lines})
  if(NOT line MATCHES "^([A-Za-z][A-Za-z0-9_]*) +(plugins|arrays|layer) +(7\\.3|8\\.0) *$")
    message(FATAL_ERROR "entries.txt: '${line}' is not NAME plugins|arrays|layer 7.3|8.0")
  endif()
  string(REPLACE "." "" api ${CMAKE_MATCH_3})
  string(APPEND rows "    X(${CMAKE_MATCH_1}, ${CMAKE_MATCH_2}, ${api}) \\\n")
endforeach()
file(WRITE ${OUT}
"// Written from entries.txt by cmake/entries_header.cmake; do not edit (a test compares them).
// Every compiled entry in the order of entries.txt, as X(name, folder, api): its folder
// (plugins, arrays or layer) and its target API (73 or 80).
#ifndef RINGMECH_GATEWAY_ENTRIES_H
#define RINGMECH_GATEWAY_ENTRIES_H

#define RING_ENTRY_LIST(X) \\
${rows}
#endif
")
