#include "Graphics.h"

#include "DecodedPicture.h"

#include "Filesystem.h"
#include "TextCursor.h"
#include "Window.h"

#include <SFML/System/Sleep.hpp>
#include <SFML/Window/Context.hpp>

#include <algorithm>
#include <climits>
#include <iostream>

namespace Tarn {

namespace {

// An image or font loaded from a file found through the file system; null
// when the file is missing or its bytes are refused. The file's bytes are
// freed before the caller stores the texture.
template <typename T, typename... Settings>
std::unique_ptr<T> LoadTexture(std::unique_ptr<T> texture, const std::string& path, Settings... settings)
{
    const File file = Filesystem::Instance().Open(path);
    if (!file.IsValid()) return nullptr;
    if (!texture->LoadFromMemory(file.data.data(), file.GetSize(), settings...)) return nullptr;
    return texture;
}

std::uint8_t ClampByte(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

}  // namespace

Graphics::Graphics(Window* window) : window(window)
{
    Texture::nonPowerOfTwo = window->HasExtension("GL_ARB_texture_non_power_of_two");
}

Graphics::~Graphics()
{
    // The window may already be closed: a context of our own keeps the
    // texture deletions valid.
    if (images.empty() && fonts.empty()) return;
    sf::Context context;
    images.clear();
    fonts.clear();
}

Image* Graphics::FindImage(int handle) const
{
    // Sprite loops draw the same image many times in a row.
    if (handle == lastFound.handle && handle != 0) return lastFound.image;
    const auto found = images.find(handle);
    if (found == images.end()) return nullptr;
    lastFound = {handle, found->second.get()};
    return lastFound.image;
}

void Graphics::EndFrame()
{
    quads.End();
    primitives.End();
    batchMode = BatchMode::None;
    // Nothing queued is left to draw from a page.
    atlas.ReleaseIdlePages();
}

void Graphics::UseQuads()
{
    if (batchMode == BatchMode::Quads) return;
    primitives.End();
    quads.Begin(Blending::On);
    batchMode = BatchMode::Quads;
}

void Graphics::UsePrimitives()
{
    if (batchMode == BatchMode::Primitives) return;
    quads.End();
    primitives.Begin(Blending::On);
    batchMode = BatchMode::Primitives;
}

void Graphics::ResetDrawState()
{
    color = Color();
    sourceRect = Rect();
    if (transformed) {
        quads.ResetTransform();
        transformed = false;
    }
}

void Graphics::SwapBuffers()
{
    EndFrame();
    window->Display();
}

void Graphics::Close() { window->RequestClose(); }

void Graphics::Sleep(float seconds)
{
    // A minute at most: a longer pause is a mistake that would freeze the game.
    constexpr float longest = 60.0f;
    if (!(seconds >= 0.0f)) return;
    sf::sleep(sf::milliseconds(static_cast<int>(std::min(seconds, longest) * 1000.0f)));
}

void Graphics::UseShortcuts(bool on)
{
    shareImages = on;
    quads.UseShortcuts(on);
}

int Graphics::AddImage(std::unique_ptr<Image> image)
{
    if (!image) return 0;
    images[++lastImageHandle] = std::move(image);
    return lastImageHandle;
}

int Graphics::LoadImage(const std::string& path)
{
    return AddImage(LoadTexture(std::make_unique<Image>(shareImages ? &atlas : nullptr), path));
}

int Graphics::CreateImage(int width, int height)
{
    if (width <= 0 || height <= 0) return 0;
    auto image = std::make_unique<Image>(shareImages ? &atlas : nullptr);
    if (!image->Create(width, height)) return 0;
    return AddImage(std::move(image));
}

void Graphics::DropSharedCopy(Image& image)
{
    const ImageAtlas::Slot* copy = image.GetSharedCopy();
    if (copy == nullptr) return;
    // The freed slot may be filled by the next image, and an emptied page
    // deleted, while earlier draws from it still wait in the batch.
    quads.ForgetTexture(*copy->page);
    image.DropSharedCopy();
}

void Graphics::DeleteImage(int handle)
{
    const auto found = images.find(handle);
    if (found == images.end()) return;
    quads.ForgetTexture(*found->second);
    DropSharedCopy(*found->second);
    if (lastFound.handle == handle) lastFound = {};
    images.erase(found);
}

void Graphics::DrawImage(int handle, int x, int y)
{
    const Image* image = FindImage(handle);
    if (image == nullptr) return;
    UseQuads();
    quads.DrawImage(*image, x, y, sourceRect, color);
    ResetDrawState();
}

void Graphics::DrawQuad(int handle, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    const Image* image = FindImage(handle);
    if (image == nullptr) return;
    UseQuads();
    const int corners[8] = {x1, y1, x2, y2, x3, y3, x4, y4};
    quads.DrawQuad(*image, corners, sourceRect, color);
    ResetDrawState();
}

void Graphics::DrawParallax(int handle, int x, int y, int width, int height, int offsetX, int offsetY)
{
    Image* image = FindImage(handle);
    if (image == nullptr) return;
    // The own texture repeats from now on, which the shared copy's clamped
    // border cannot show.
    DropSharedCopy(*image);
    UseQuads();
    quads.DrawParallax(*image, x, y, width, height, offsetX, offsetY, color);
    ResetDrawState();
}

void Graphics::DrawTransition(int handle, float threshold)
{
    const Image* image = FindImage(handle);
    if (image == nullptr) return;
    UseQuads();
    quads.DrawTransition(*image, window->GetWidth(), window->GetHeight(), threshold);
    ResetDrawState();
}

void Graphics::SetImageFiltering(int handle, bool smooth)
{
    Image* image = FindImage(handle);
    if (image == nullptr) return;
    // Draws already made keep the filtering they were made with.
    quads.FlushTexture(*image);
    image->SetSmooth(smooth);
}

void Graphics::SetImagePixel(int handle, int x, int y)
{
    Image* image = FindImage(handle);
    if (image == nullptr) return;
    if (x >= 0 && y >= 0) {
        // Draws already made show the texel as it was.
        quads.FlushTexture(*image);
        if (const ImageAtlas::Slot* copy = image->GetSharedCopy()) quads.FlushTexture(*copy->page);
        image->SetPixel(x, y, color);
    }
    ResetDrawState();
}

int Graphics::GetImageWidth(int handle) const
{
    const Image* image = FindImage(handle);
    return image != nullptr ? image->GetWidth() : 0;
}

int Graphics::GetImageHeight(int handle) const
{
    const Image* image = FindImage(handle);
    return image != nullptr ? image->GetHeight() : 0;
}

int Graphics::LoadFont(const std::string& path, int size)
{
    if (size < 0) return 0;
    std::unique_ptr<Font> font = LoadTexture(std::make_unique<Font>(), path, size);
    if (!font) return 0;
    fonts[++lastFontHandle] = std::move(font);
    return lastFontHandle;
}

void Graphics::DeleteFont(int handle)
{
    const auto found = fonts.find(handle);
    if (found == fonts.end()) return;
    quads.ForgetTexture(*found->second);
    fonts.erase(found);
}

void Graphics::DrawText(std::string_view text, int x, int y, int handle)
{
    UseQuads();
    const auto found = handle != 0 ? fonts.find(handle) : fonts.end();
    const Font& font = found != fonts.end() ? *found->second : Font::GetDefault();
    WidenText(text, wideText);
    quads.DrawText(wideText, font, x, y, color);
    ResetDrawState();
}

const Font* Graphics::MeasuringFont(int handle)
{
    if (handle <= 0) return &Font::GetDefault();
    const auto found = fonts.find(handle);
    return found != fonts.end() ? found->second.get() : nullptr;
}

int Graphics::GetTextWidth(std::string_view text, int handle)
{
    const Font* font = MeasuringFont(handle);
    if (font == nullptr) return 0;
    WidenText(text, wideText);
    return font->MeasureWidth(wideText);
}

int Graphics::GetTextHeight(std::string_view text, int handle)
{
    const Font* font = MeasuringFont(handle);
    if (font == nullptr) return 0;
    WidenText(text, wideText);
    return font->MeasureHeight(wideText);
}

void Graphics::DrawRectangle(int x, int y, int width, int height, bool filled)
{
    UsePrimitives();
    primitives.DrawRectangle({x, y, width, height}, color, filled, 1.0f);
    ResetDrawState();
}

void Graphics::DrawLine(int x1, int y1, int x2, int y2)
{
    UsePrimitives();
    primitives.DrawLine(x1, y1, x2, y2, color, 1.0f);
    ResetDrawState();
}

void Graphics::SetColor(int r, int g, int b, int a)
{
    color = {ClampByte(r), ClampByte(g), ClampByte(b), ClampByte(a)};
}

void Graphics::SetRotation(float angle)
{
    quads.SetRotation(RotationMatrix(angle));
    transformed = true;
}

void Graphics::SetScale(float sx, float sy)
{
    quads.SetScale(ScaleMatrix(sx, sy));
    transformed = true;
}

void Graphics::SetClipping(int x, int y, int width, int height) { sourceRect = {x, y, width, height}; }

void Graphics::Resize(int width, int height) { window->Resize(std::max(width, 0), std::max(height, 0)); }

void Graphics::Rename(const std::string& title) { window->Retitle(title); }

void Graphics::Recreate(const WindowMode& mode, bool reportUnsupported)
{
    if (!window->Recreate(mode) && reportUnsupported)
        std::cout << "Unsupported video mode : " << mode.width << "*" << mode.height << std::endl;
}

void Graphics::SetFullscreen(bool enabled)
{
    if (enabled == window->GetMode().fullscreen) return;
    WindowMode mode = window->GetMode();
    mode.fullscreen = enabled;
    // Also reported when going back to a window of a size no fullscreen mode has.
    Recreate(mode, true);
}

void Graphics::SetIcon(const std::string& path)
{
    const File file = Filesystem::Instance().Open(path);
    if (!file.IsValid()) return;
    // Any side is fine (the window scales big icons down); the pixel budget
    // still keeps a small file from decoding to gigabytes.
    const DecodedPicture picture(file.data.data(), file.GetSize(), INT_MAX);
    if (picture.IsValid()) window->SetIcon(picture.GetWidth(), picture.GetHeight(), picture.GetPixels());
}

void Graphics::SetWindow(const std::string& title, int width, int height, bool fullscreen)
{
    Recreate({title, width, height, fullscreen}, fullscreen);
}

int Graphics::GetWidth() const { return window->GetWidth(); }

int Graphics::GetHeight() const { return window->GetHeight(); }

}  // namespace Tarn
