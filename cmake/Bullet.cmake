# Bullet and SLEEF for the native builds. Bullet is not Debian's shared
# library but our own build of Debian's source (scripts/bullet-deps, cached):
# scalar code, no fused multiply-add, SLEEF's float functions; so the game
# and its physics give the same bits on x86-64 and arm64. Defines
# PkgConfig::BULLET and PkgConfig::SLEEF, as the browser build's cmake/Web.cmake does.
#
#   DUSTLINE_BULLET_PREFIX  a prefix made by scripts/bullet-deps (found by
#                           running it when not given)
set(DUSTLINE_BULLET_PREFIX "" CACHE PATH "Bullet built by scripts/bullet-deps (run at configure time when empty)")
set(bullet_prefix "${DUSTLINE_BULLET_PREFIX}")
if(NOT bullet_prefix)
  set(bullet_env "DUSTLINE_BULLET_ARCH=${CMAKE_SYSTEM_PROCESSOR}")
  if(CMAKE_CROSSCOMPILING AND CMAKE_TOOLCHAIN_FILE)
    list(APPEND bullet_env "DUSTLINE_BULLET_TOOLCHAIN=${CMAKE_TOOLCHAIN_FILE}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${bullet_env} ${PROJECT_SOURCE_DIR}/scripts/bullet-deps
    OUTPUT_VARIABLE bullet_out RESULT_VARIABLE bullet_rc OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT bullet_rc EQUAL 0)
    message(FATAL_ERROR "scripts/bullet-deps failed (${bullet_rc}); its messages are above")
  endif()
  string(REGEX REPLACE ".*\n" "" bullet_prefix "${bullet_out}")
endif()
if(NOT EXISTS "${bullet_prefix}/lib/libLinearMath.a")
  message(FATAL_ERROR "no Bullet prefix at '${bullet_prefix}'")
endif()
message(STATUS "Bullet: ${bullet_prefix}")
pkg_check_modules(SLEEF REQUIRED IMPORTED_TARGET sleef)
# The prefix's libraries by their paths rather than through its bullet.pc:
# a cross build's pkg-config puts its sysroot before every path it gives.
# The machine's own Bullet (libbullet-dev, if installed) is never seen.
add_library(PkgConfig::BULLET INTERFACE IMPORTED)
set_target_properties(PkgConfig::BULLET PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${bullet_prefix}/include/bullet"
  INTERFACE_LINK_LIBRARIES "${bullet_prefix}/lib/libBulletDynamics.a;${bullet_prefix}/lib/libBulletCollision.a;${bullet_prefix}/lib/libLinearMath.a;PkgConfig::SLEEF")
# The prefix's name (its processor and the hash of Bullet's and SLEEF's
# versions, the patch and the compiler) goes into the build's identity: a
# recording of another Bullet build is another build's, not a tampered one.
get_filename_component(DUSTLINE_BULLET_ID "${bullet_prefix}" NAME)
# Bullet's own version, for the build's identity (cmake/BuildId.cmake).
file(STRINGS "${bullet_prefix}/lib/pkgconfig/bullet.pc" bullet_version REGEX "^Version:")
string(REGEX REPLACE "^Version: *" "" DUSTLINE_BULLET_VERSION "${bullet_version}")
