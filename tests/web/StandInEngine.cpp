// Stands in for the web engine in the tests of tarn-pack web's page: started
// as the engine is (its first argument the game's archive, which the page
// put into the file system), it runs the archive's main.lua and its Init,
// then says so on the standard output. A script error ends it as a failure
// of the engine does (abort), so the page must show the error.

#include "File.h"
#include "Filesystem.h"
#include "LuaState.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "stand-in engine: no game archive named\n");
        std::abort();
    }
    Tarn::Filesystem& files = Tarn::Filesystem::Instance();
    files.AddArchive(argv[1]);
    const Tarn::File script = files.Open("main.lua");
    LuaState lua;
    lua.Open();
    const std::string_view source(reinterpret_cast<const char*>(script.data.data()), script.data.size());
    if (!script.IsValid() || !lua.DoBuffer(source, "@main.lua") || !lua.Call("Init")) {
        std::fprintf(stderr, "%s\n", script.IsValid() ? lua.GetLastError().c_str() : "no main.lua in the archive");
        std::abort();
    }
    std::printf("stand-in engine: Init ran\n");
    return 0;
}
