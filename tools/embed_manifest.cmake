# Turns the asset manifest into a C++ source holding its text, so the program needs no source
# tree to know what a pack must contain. Run as: cmake -DINPUT=... -DOUTPUT=... -P this-file
if(NOT DEFINED INPUT OR NOT DEFINED OUTPUT)
  message(FATAL_ERROR "embed_manifest.cmake needs -DINPUT=<manifest> -DOUTPUT=<file.cpp>")
endif()

file(READ "${INPUT}" bytes HEX)
string(LENGTH "${bytes}" hex_length)
math(EXPR size "${hex_length} / 2")
# Bytes as hex numbers, sixteen a line: any byte is safe in an array, unlike in a string literal.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," array "${bytes}")
# (CMake's regular expressions have no {n} repeat, so the sixteen are spelled out.)
string(REPEAT "0x[0-9a-f][0-9a-f]," 16 sixteen)
string(REGEX REPLACE "(${sixteen})" "\\1\n    " array "${array}")

set(source "// Generated from assets/manifest by tools/embed_manifest.cmake; do not edit.
#include \"tools/assets_tool.h\"

namespace {
// One byte more than the text, so an empty manifest is still a valid array.
const unsigned char kManifest[${size} + 1] = {
    ${array}0x00};
}  // namespace

namespace tdm::tools {
std::string_view embeddedManifest() {
    return {reinterpret_cast<const char*>(kManifest), ${size}};
}
}  // namespace tdm::tools
")

# Rewrite only on change, so touching the manifest without editing it rebuilds nothing.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" previous)
  if(previous STREQUAL source)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${source}")
