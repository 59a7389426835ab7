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
add_compile_options("SHELL:-isystem ${PROJECT_SOURCE_DIR}/cmake/web/compat"
  -Wno-deprecated-experimental-coroutine)

# Exceptions are WebAssembly's own (its try and catch instructions, with
# libc++ built for them) rather than Emscripten's JavaScript ones, which
# send every call that may unwind through a JavaScript invoke_ function and
# stop the optimiser inlining across it. The game's objects and libc++ all
# use them, so a throw from the standard library or a header-only library
# is caught by the game's try blocks, the destructors of every frame it
# passes run, as on the desktop. (Bullet and the C libraries are built
# without exceptions: none of them throws.) Browsers have had these
# instructions since 2021-22 (Chrome 95, Firefox 100, Safari 15.2).
#
# The objects are LLVM bitcode, optimised across the whole program when the
# programs are linked (Bullet's libraries from scripts/web-deps too). The
# linker's own optimisation level is its default -O2 unless told, so it is
# given the -O3 the objects were compiled with. With the whole program in
# view and the symbols hidden (nothing outside the program derives from the
# game's or Bullet's classes, and the page's JavaScript calls only the
# EMSCRIPTEN_KEEPALIVE functions), the linker turns a virtual call with a
# single possible target into a direct one (-fwhole-program-vtables); libc++,
# compiled apart, declares its classes visible, so calls through them stay
# virtual. Bullet
# is compiled with the same two flags in scripts/web-deps: a class compiled
# without them could have overrides this would not see. None of this reorders
# floating-point arithmetic (no fast-math, and WebAssembly has no fused
# multiply-add), and races come out the same to the last coin. SIMD
# (-msimd128) stays off: with it some races came out differently, and it
# made them no faster.
add_compile_options(-fwasm-exceptions -flto -fwhole-program-vtables -fvisibility=hidden)
add_link_options(-fwasm-exceptions -flto -Wl,--lto-O3 -fwhole-program-vtables)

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
