#include "Core/Binding.h"
#include "IO/IO.h"

namespace Tarn {

void IO::Register(lua_State* L)
{
    using Binding::Bind;
    static constexpr Binding::Function methods[] = {
        Bind<&IO::Exists>("Exists"),       Bind<&IO::AddArchive>("AddArchive"), Bind<&IO::GetFolders>("GetFolders"),
        Bind<&IO::GetFiles>("GetFiles"),   Bind<&IO::GetName>("GetName"),       Bind<&IO::GetExtension>("GetExtension"),
        Bind<&IO::GetFolder>("GetFolder"),
    };
    Binding::PublishModule(L, "IO", *this, methods);
}

}  // namespace Tarn
