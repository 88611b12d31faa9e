# Writes a font file as a C++ byte array: cmake -DINPUT=font.ttf -DOUTPUT=file.cpp -P EmbedFont.cmake
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Sixteen bytes a line.
string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT}.partial "// Generated from ${INPUT}: do not edit.\n#include \"DefaultFontData.h\"\n\n"
  "namespace Tarn {\n\nconst std::uint8_t defaultFontData[] = {\n${bytes}};\nconst std::size_t defaultFontSize = ${size};\n\n}  // namespace Tarn\n")
file(RENAME ${OUTPUT}.partial ${OUTPUT})
