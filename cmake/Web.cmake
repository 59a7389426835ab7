# The browser build's libraries (Emscripten). scripts/web-deps builds the
# compiled ones from Debian's source packages and copies the header-only
# ones beside them into one prefix, given as DUSTLINE_WEB_PREFIX; this gives
# them the target names the rest of the build links against.

if(NOT DUSTLINE_WEB_PREFIX OR NOT EXISTS ${DUSTLINE_WEB_PREFIX}/include)
  message(FATAL_ERROR "DUSTLINE_WEB_PREFIX must name the prefix scripts/web-deps printed")
endif()
set(WEB_INCLUDE ${DUSTLINE_WEB_PREFIX}/include)
set(WEB_LIB ${DUSTLINE_WEB_PREFIX}/lib)

# libc++ 13 lacks a few C++20 headers' names; the shims in cmake/web/compat
# give them (see each file), and clang 14 says the coroutine types it then
# finds are the experimental ones.
add_compile_options(-fexceptions "SHELL:-isystem ${PROJECT_SOURCE_DIR}/cmake/web/compat"
  -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

function(web_library target)
  cmake_parse_arguments(W "" "" "LIBS;INCLUDES;DEFINES" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(files)
  # Named by path rather than looked for: a new prefix (new library
  # versions) must never find the last one's files in CMake's cache.
  foreach(name IN LISTS W_LIBS)
    set(file ${WEB_LIB}/lib${name}.a)
    if(NOT EXISTS ${file})
      message(FATAL_ERROR "${file} is missing: run scripts/web-deps again")
    endif()
    list(APPEND files ${file})
  endforeach()
  set(dirs ${WEB_INCLUDE})
  foreach(dir IN LISTS W_INCLUDES)
    list(APPEND dirs ${WEB_INCLUDE}${dir})
  endforeach()
  set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${files}"
    INTERFACE_INCLUDE_DIRECTORIES "${dirs}" INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${dirs}"
    INTERFACE_COMPILE_DEFINITIONS "${W_DEFINES}")
endfunction()

# Each target has the prefix's include folder, and INCLUDES names folders
# below it. Header-only libraries:
web_library(fmt::fmt DEFINES FMT_HEADER_ONLY=1)
web_library(glm::glm)
web_library(nlohmann_json::nlohmann_json)
web_library(CLI11::CLI11)
web_library(utf8cpp INCLUDES "/utf8cpp")
# The page runs on the browser's main thread alone.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

web_library(SQLite::SQLite3 LIBS sqlite3)
web_library(PkgConfig::BULLET LIBS BulletDynamics BulletCollision LinearMath INCLUDES "/bullet")
if(DUSTLINE_FRONTEND)
  web_library(ZLIB::ZLIB LIBS z)
  web_library(PNG::PNG LIBS png16)
  set_property(TARGET PNG::PNG APPEND PROPERTY INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)
  web_library(SDL2::SDL2 LIBS SDL2 INCLUDES "/SDL2")
  web_library(SDL2_ttf::SDL2_ttf LIBS SDL2_ttf freetype INCLUDES "/SDL2")
endif()
