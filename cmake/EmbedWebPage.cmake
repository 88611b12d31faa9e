# Writes tarn-pack's web page template as a C++ string:
#   cmake -DINPUT=index.html -DOUTPUT=file.cpp -P EmbedWebPage.cmake
file(READ ${INPUT} text)
string(FIND "${text}" ")page\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} contains the raw string's closing delimiter")
endif()
file(WRITE ${OUTPUT}.partial "// Generated from ${INPUT}: do not edit.\n#include \"WebPageTemplate.h\"\n\n"
  "namespace Tarn::Pack {\n\n"
  "const char webPageTemplate[] = R\"page(${text})page\";\n\n"
  "}  // namespace Tarn::Pack\n")
file(RENAME ${OUTPUT}.partial ${OUTPUT})
