# Writes the Linux lines of a gamepad mapping database as a C++ string:
#   cmake -DINPUT=gamecontrollerdb.txt -DOUTPUT=file.cpp -P EmbedGamepadMappings.cmake
# Comments and the other platforms' lines are left out (the engine runs on
# Linux); lines without a platform field stay, as they apply everywhere.
file(READ ${INPUT} text)
string(REPLACE "\r" "" text "${text}")
string(REGEX REPLACE "(^|\n)#[^\n]*" "\\1" text "${text}")
string(REGEX REPLACE "[^\n]*platform:(Windows|Mac OS X|Android|iOS)[^\n]*" "" text "${text}")
string(REGEX REPLACE "\n\n+" "\n" text "${text}")
string(REGEX REPLACE "^\n" "" text "${text}")
string(FIND "${text}" ")mappings\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} contains the raw string's closing delimiter")
endif()
file(WRITE ${OUTPUT}.partial "// Generated from ${INPUT}: do not edit.\n#include \"BuiltInMappings.h\"\n\n"
  "namespace Tarn::Pads {\n\n"
  "const char builtInMappings[] = R\"mappings(${text})mappings\";\n"
  "const std::size_t builtInMappingsSize = sizeof(builtInMappings) - 1;\n\n"
  "}  // namespace Tarn::Pads\n")
file(RENAME ${OUTPUT}.partial ${OUTPUT})
