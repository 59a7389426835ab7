# Writes the build's identity: a hash of every source file the headless core
# is built from, with the compiler, its flags and the machine. Two builds
# whose races could come out differently get different ids; a recording
# keeps the id of the build that made it. Run at every build (cmake -P);
# the output changes only when the id does, so nothing else rebuilds.
file(GLOB_RECURSE sources LIST_DIRECTORIES false
  "${SOURCE_DIR}/src/platform/*" "${SOURCE_DIR}/src/data/*" "${SOURCE_DIR}/src/race/*"
  "${SOURCE_DIR}/src/opponents/*" "${SOURCE_DIR}/src/menus/*" "${SOURCE_DIR}/src/ads/*"
  "${SOURCE_DIR}/src/scenes/*")
list(SORT sources)
set(all "${COMPILER}|${FLAGS}|${PROCESSOR}|")
foreach(f IN LISTS sources)
  file(SHA256 "${f}" h)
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
