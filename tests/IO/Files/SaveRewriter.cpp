// A helper program for the save tests: rewrites one save as fast as it can,
// as a game saving in every frame would, until it is killed.
//   tarn_save_rewriter ROOT IDENTITY
// First reads the save back ("resumed N", the version found; exit code 3
// when it is not one whole version), then writes versions N+1, N+2, ...
// ("wrote N" now and then). Exit code 2 when a write fails.

#include "SaveFolder.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

namespace {

// Version n: 262 KB, its number at both ends, so that a torn file shows.
std::string Version(long n)
{
    char line[16];
    std::snprintf(line, sizeof line, "%08ld", n);
    std::string text = std::string("begin ") + line + "\n";
    for (int i = 0; i < 32768; ++i) text += line;
    return text + "\nend " + line + "\n";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: tarn_save_rewriter ROOT IDENTITY\n";
        return 1;
    }
    Tarn::SaveFolder folder(argv[1], argv[2]);
    std::string problem;
    const std::optional<std::string> saved = folder.Read("slot", problem);
    const long found = saved && saved->rfind("begin ", 0) == 0 ? std::atol(saved->c_str() + 6) : 0;
    if (saved && *saved != Version(found)) return 3;
    std::cout << "resumed " << found << std::endl;
    for (long n = found + 1;; ++n) {
        if (!folder.Write("slot", Version(n), problem)) {
            std::cerr << problem << std::endl;
            return 2;
        }
        if (n % 3 == 0) std::cout << "wrote " << n << std::endl;
    }
}
