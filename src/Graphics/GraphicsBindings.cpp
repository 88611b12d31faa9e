#include "Binding.h"
#include "Graphics.h"

namespace Tarn {

void Graphics::Register(lua_State* L)
{
    using Binding::Bind;
    static constexpr Binding::Function methods[] = {
        Bind<&Graphics::SwapBuffers>("SwapBuffers"),
        Bind<&Graphics::Close>("Close"),
        Bind<&Graphics::Sleep>("Sleep"),
        Bind<&Graphics::LoadImage>("LoadImage"),
        Bind<&Graphics::CreateImage>("CreateImage"),
        Bind<&Graphics::DeleteImage>("DeleteImage"),
        Bind<&Graphics::DrawImage>("DrawImage"),
        Bind<&Graphics::DrawQuad>("DrawQuad"),
        Bind<&Graphics::DrawParallax>("DrawParallax"),
        Bind<&Graphics::DrawTransition>("DrawTransition"),
        Bind<&Graphics::SetImageFiltering>("SetImageFiltering"),
        Bind<&Graphics::SetImagePixel>("SetImagePixel"),
        Bind<&Graphics::GetImageWidth>("GetImageWidth"),
        Bind<&Graphics::GetImageHeight>("GetImageHeight"),
        Bind<&Graphics::LoadFont>("LoadFont"),
        Bind<&Graphics::DeleteFont>("DeleteFont"),
        Bind<&Graphics::DrawText>("DrawText"),
        Bind<&Graphics::GetTextWidth>("GetTextWidth"),
        Bind<&Graphics::GetTextHeight>("GetTextHeight"),
        Bind<&Graphics::DrawRectangle>("DrawRectangle"),
        Bind<&Graphics::DrawLine>("DrawLine"),
        Bind<&Graphics::SetColor>("SetColor"),
        Bind<&Graphics::SetRotation>("SetRotation"),
        Bind<&Graphics::SetScale>("SetScale"),
        Bind<&Graphics::SetClipping>("SetClipping"),
        Bind<&Graphics::Resize>("Resize"),
        Bind<&Graphics::Rename>("Rename"),
        Bind<&Graphics::SetFullscreen>("SetFullscreen"),
        Bind<&Graphics::SetIcon>("SetIcon"),
        Bind<&Graphics::SetWindow>("SetWindow"),
        Bind<&Graphics::GetWidth>("GetWidth"),
        Bind<&Graphics::GetHeight>("GetHeight"),
    };
    Binding::PublishModule(L, "Graphics", *this, methods);
}

}  // namespace Tarn
