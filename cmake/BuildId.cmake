# Writes the build's identity: a hash of what makes a race come out as it
# does. That is the headless core's sources, read without their comments
# and blank lines; Bullet's version and our patch of it; the maths library
# the simulation's float functions come from; and the compiler flags that
# change arithmetic. The processor, the compiler and the build type are
# left out: with no fused multiply-add, Bullet's scalar code and SLEEF's
# functions, a race is the same bits on every processor, so a recording
# verifies wherever the same simulation is built. Run at every build
# (cmake -P); the output changes only when the id does, so nothing else
# rebuilds.
file(GLOB_RECURSE sources LIST_DIRECTORIES false
  "${SOURCE_DIR}/src/platform/*" "${SOURCE_DIR}/src/data/*" "${SOURCE_DIR}/src/race/*"
  "${SOURCE_DIR}/src/opponents/*" "${SOURCE_DIR}/src/menus/*" "${SOURCE_DIR}/src/ads/*"
  "${SOURCE_DIR}/src/scenes/*")
list(SORT sources)
set(all "${ARITHMETIC}|${LIBRARIES}|")
foreach(f IN LISTS sources)
  file(READ "${f}" code)
  # Block comments, line comments, then runs of white space: an edit that
  # only says something keeps the identity.
  string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" " " code "${code}")
  string(REGEX REPLACE "//[^\n]*" "" code "${code}")
  string(REGEX REPLACE "[ \t\r\n]+" " " code "${code}")
  string(SHA256 h "${code}")
  file(RELATIVE_PATH rel "${SOURCE_DIR}" "${f}")
  string(APPEND all "${rel}=${h};")
endforeach()
string(SHA256 id "${all}")
string(SUBSTRING "${id}" 0 16 id)
set(text "// Made by cmake/BuildId.cmake at build time.\n#include \"race/BuildId.h\"\nnamespace dl {\nstd::uint64_t buildId() { return 0x${id}ULL; }\n}  // namespace dl\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT "${old}" STREQUAL "${text}")
  file(WRITE "${OUT}" "${text}")
endif()
