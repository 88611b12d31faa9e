#pragma once
// A script failure's text taken apart for the developer error view: the
// message, where it happened (the last "file.lua:line:" of the message),
// and the traceback. Plain text in, plain text out.

#include <string>
#include <string_view>
#include <vector>

namespace Tarn {

struct ErrorReport {
    std::string message;    // everything before the traceback
    std::string traceback;  // from "stack traceback:" on; may be empty
    std::string file;       // the script the message points at; empty when none
    int line = 0;

    static ErrorReport Parse(const std::string& text);
};

}  // namespace Tarn
