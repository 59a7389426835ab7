# Writes a C++ source holding files as byte arrays, run at build time:
#
#   cmake -DOUTPUT=out.cpp -DNAMESPACE=dl::fe::embedded
#         -DNAMES=kRegular,kBold -DFILES=a.ttf,b.ttf -P EmbedFiles.cmake
#
# Each file becomes `extern const unsigned char NAME[]` and
# `extern const std::size_t NAMESize`.
cmake_minimum_required(VERSION 3.25)

string(REPLACE "," ";" NAMES "${NAMES}")
string(REPLACE "," ";" FILES "${FILES}")

set(text "// Made by cmake/EmbedFiles.cmake at build time; do not edit.\n#include <cstddef>\n\nnamespace ${NAMESPACE} {\n")
foreach(name file IN ZIP_LISTS NAMES FILES)
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR bytes "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," hex "${hex}")
  # Sixteen bytes to a line (CMake's expressions count no repeats).
  string(REPEAT "0x..," 16 line)
  string(REGEX REPLACE "(${line})" "\\1\n" hex "${hex}")
  string(APPEND text "extern const unsigned char ${name}[] = {\n${hex}\n};\n")
  string(APPEND text "extern const std::size_t ${name}Size = ${bytes};\n")
endforeach()
string(APPEND text "}  // namespace ${NAMESPACE}\n")
file(WRITE "${OUTPUT}.part" "${text}")
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
