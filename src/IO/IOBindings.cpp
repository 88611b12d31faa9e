#include "Binding.h"
#include "Filesystem.h"
#include "IO.h"

#include <cstdio>
#include <exception>
#include <iterator>
#include <string>

namespace Tarn {

namespace {

// An entry of package.loaders, placed after Lua's own searcher of the disk:
// finds the module `a.b` as the file a/b.lua through the file system, so
// in the archives added so far. The chunk is named after the file it came
// from, so errors and tracebacks name it.
int FilesystemSearcher(lua_State* L)
{
    const char* module = luaL_checkstring(L, 1);
    // C++ objects live only inside this block: Lua errors longjmp, and every
    // call that can raise one comes after it. lua_load itself is protected.
    bool found = false;
    int status = 0;
    char failure[512] = "";
    {
        std::string path(module);
        for (char& c : path)
            if (c == '.') c = '/';
        path += ".lua";
        try {
            const File file = Filesystem::Instance().Open(path);
            found = file.IsFound();
            if (found)
                status = luaL_loadbuffer(L, reinterpret_cast<const char*>(file.data.data()), file.data.size(),
                                         ("@" + file.name).c_str());
        } catch (const std::exception& e) {
            std::snprintf(failure, sizeof failure, "%s", e.what());
        }
    }
    if (failure[0] != '\0') return luaL_error(L, "error loading module '%s':\n\t%s", module, failure);
    if (!found) {
        lua_pushfstring(L, "\n\tno file '%s.lua' in the file system (disk and archives)",
                        luaL_gsub(L, module, ".", "/"));
        return 1;
    }
    if (status != 0)
        return luaL_error(L, "error loading module '%s' from the file system:\n\t%s", module, lua_tostring(L, -1));
    return 1;
}

// Tarn.IO:LoadScript(path): the chunk in the file, read through the file
// system (archives included) and named "@path", as a function; or nil and
// a message, as loadfile answers for the disk.
int LoadScriptCall(lua_State* L)
{
    if (lua_gettop(L) != 2 || Binding::ToModule<IO>(L, 1) == nullptr || lua_type(L, 2) != LUA_TSTRING)
        return Binding::Detail::RaiseNoMatch(L);
    std::size_t length = 0;
    const char* name = lua_tolstring(L, 2, &length);
    // As in FilesystemSearcher: C++ objects live only inside this block.
    bool found = false;
    int status = 0;
    char failure[512] = "";
    {
        const std::string path(name, length);
        try {
            const File file = Filesystem::Instance().Open(path);
            found = file.IsFound();
            if (found)
                status = luaL_loadbuffer(L, reinterpret_cast<const char*>(file.data.data()), file.data.size(),
                                         ("@" + file.name).c_str());
        } catch (const std::exception& e) {
            std::snprintf(failure, sizeof failure, "%s", e.what());
        }
    }
    if (failure[0] != '\0' || !found || status != 0) {
        lua_pushnil(L);
        if (failure[0] != '\0')
            lua_pushfstring(L, "cannot read %s: %s", name, failure);
        else if (!found)
            lua_pushfstring(L, "cannot open %s", name);
        else
            lua_pushvalue(L, -2);  // the load error, below the nil
        return 2;
    }
    return 1;
}

constexpr const char* loadScriptParameters[] = {"string"};

// package.loaders gets FilesystemSearcher third, after the preload table and
// Lua's own search of package.path on disk.
void AddFilesystemSearcher(lua_State* L)
{
    lua_getglobal(L, "package");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "loaders");
        if (lua_istable(L, -1)) {
            constexpr int position = 3;
            for (int i = static_cast<int>(lua_objlen(L, -1)); i >= position; --i) {
                lua_rawgeti(L, -1, i);
                lua_rawseti(L, -2, i + 1);
            }
            lua_pushcfunction(L, FilesystemSearcher);
            lua_rawseti(L, -2, position);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

}  // namespace

void IO::Register(lua_State* L)
{
    using Binding::Bind;
    static constexpr Binding::Function methods[] = {
        Bind<&IO::Exists>("Exists"),
        Bind<&IO::AddArchive>("AddArchive"),
        Bind<&IO::GetFolders>("GetFolders"),
        Bind<&IO::GetFiles>("GetFiles"),
        Bind<&IO::GetName>("GetName"),
        Bind<&IO::GetExtension>("GetExtension"),
        Bind<&IO::GetFolder>("GetFolder"),
        Bind<&IO::ReadFile>("ReadFile"),
        Bind<&IO::SetIdentity>("SetIdentity"),
        Bind<&IO::GetSaveFolder>("GetSaveFolder"),
        Bind<&IO::WriteSave>("WriteSave"),
        Bind<&IO::ReadSave>("ReadSave"),
        Bind<&IO::RemoveSave>("RemoveSave"),
        Bind<&IO::GetSaves>("GetSaves"),
        // Scripts from the file system.
        {"LoadScript", &LoadScriptCall, loadScriptParameters, std::size(loadScriptParameters)},
    };
    Binding::PublishModule(L, "IO", *this, methods);
    AddFilesystemSearcher(L);
}

}  // namespace Tarn
