#include "Graphics.h"

#include "DecodedPicture.h"
#include "Saturate.h"
#include "StripFont.h"

#include "Filesystem.h"
#include "GLContext.h"
#include "PlatformTime.h"
#include "Warnings.h"
#include "WideText.h"
#include "Window.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iostream>
#include <limits>
#include <stdexcept>

namespace Tarn {

namespace {

// An image or font loaded from a file found through the file system; null
// when the file is missing or its bytes are refused. The file's bytes are
// freed before the caller stores the texture.
template <typename T, typename... Settings>
std::unique_ptr<T> LoadTexture(std::string_view call, std::unique_ptr<T> texture, const std::string& path,
                               Settings... settings)
{
    const File file = Filesystem::Instance().Open(path);
    if (!file.IsValid()) {
        Warnings::MissingFile(call, path);
        return nullptr;
    }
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
    if (images.Empty() && fonts.Empty()) return;
    const GLContextScope context;
    images.Clear();
    fonts.Clear();
}

Image* Graphics::FindImage(int handle) const
{
    // Sprite loops draw the same image many times in a row.
    if (handle == lastFound.handle && handle != 0) return lastFound.image;
    Image* image = images.Find(handle);
    if (image != nullptr) lastFound = {handle, image};
    return image;
}

void Graphics::EndFrame()
{
    quads.End();
    primitives.End();
    batchMode = BatchMode::None;
    // Nothing queued is left to draw from a page.
    atlas.ReleaseIdlePages();
}

void Graphics::Present()
{
    using Clock = std::chrono::steady_clock;
    const auto seconds = [](Clock::duration duration) { return std::chrono::duration<float>(duration).count(); };
    const Clock::time_point start = Clock::now();
    EndFrame();
    window->Display();
    const Clock::time_point end = Clock::now();
    frameStats.presentTime = seconds(end - start);
    if (lastPresent != Clock::time_point()) frameStats.AddFrame(seconds(end - lastPresent));
    lastPresent = end;
    const RenderStats now{quads.GetStats().drawCalls + primitives.GetStats().drawCalls, 0,
                          quads.GetStats().textureSwitches};
    frameStats.drawCalls = static_cast<int>(now.drawCalls - statsAtLastPresent.drawCalls);
    frameStats.imageSwitches = static_cast<int>(now.textureSwitches - statsAtLastPresent.textureSwitches);
    statsAtLastPresent = now;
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
    lineWidth = 1.0f;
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
    PlatformTime::Sleep(std::chrono::milliseconds(static_cast<int>(std::min(seconds, longest) * 1000.0f)));
}

void Graphics::UseShortcuts(bool on)
{
    shareImages = on;
    quads.UseShortcuts(on);
}

int Graphics::AddImage(std::unique_ptr<Image> image)
{
    if (!image) return 0;
    return images.Add(std::move(image));
}

std::unique_ptr<Image> Graphics::ReadImage(const std::string& path)
{
    return LoadTexture("LoadImage", std::make_unique<Image>(shareImages ? &atlas : nullptr), path);
}

int Graphics::LoadImage(const std::string& path)
{
    const int handle = AddImage(ReadImage(path));
    if (handle != 0) imageFiles.emplace(handle, path);
    return handle;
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
    Image* image = images.Find(handle);
    if (image == nullptr) return;
    ForgetImage(*image);
    images.Remove(handle);
    imageFiles.erase(handle);
}

void Graphics::ForgetImage(Image& image)
{
    quads.ForgetTexture(image);
    DropSharedCopy(image);
    lastFound = {};
}

void Graphics::Reset()
{
    EndFrame();
    images.ForEach([this](Image& image) { ForgetImage(image); });
    images.Reset();
    imageFiles.clear();
    fonts.ForEach([this](const Font& font) { ForgetFont(font); });
    fonts.Reset();
    fontFiles.clear();
    ResetDrawState();
}

bool Graphics::ReloadFiles(const std::function<bool(const std::string&)>& changed)
{
    EndFrame();
    bool reloaded = false;
    for (const auto& [handle, path] : imageFiles) {
        if (!changed(path)) continue;
        reloaded = true;
        std::unique_ptr<Image> image = ReadImage(path);
        if (!image) continue;
        ForgetImage(*images.Replace(handle, std::move(image)));
    }
    for (const auto& [handle, file] : fontFiles) {
        if (!changed(file.path)) continue;
        reloaded = true;
        std::unique_ptr<Font> font = file.bitmap
                                         ? ReadImageFont(file.path, file.glyphs)
                                         : LoadTexture("LoadFont", std::make_unique<Font>(), file.path, file.size);
        if (!font) continue;
        font->SetKerning(fonts.Find(handle)->IsKerning());
        ForgetFont(*fonts.Replace(handle, std::move(font)));
    }
    return reloaded;
}

void Graphics::DrawImage(int handle, int x, int y)
{
    const Image* image = FindImage(handle);
    if (image == nullptr) {
        Warnings::UnknownHandle("DrawImage", "image", handle);
        return;
    }
    UseQuads();
    quads.DrawImage(*image, x, y, sourceRect, color);
    ResetDrawState();
}

void Graphics::DrawQuad(int handle, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    const Image* image = FindImage(handle);
    if (image == nullptr) {
        Warnings::UnknownHandle("DrawQuad", "image", handle);
        return;
    }
    UseQuads();
    const int corners[8] = {x1, y1, x2, y2, x3, y3, x4, y4};
    quads.DrawQuad(*image, corners, sourceRect, color);
    ResetDrawState();
}

void Graphics::DrawParallax(int handle, int x, int y, int width, int height, int offsetX, int offsetY)
{
    Image* image = FindImage(handle);
    if (image == nullptr) {
        Warnings::UnknownHandle("DrawParallax", "image", handle);
        return;
    }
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
    if (image == nullptr) {
        Warnings::UnknownHandle("DrawTransition", "image", handle);
        return;
    }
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
    const int handle = AddFont(LoadTexture("LoadFont", std::make_unique<Font>(), path, size));
    if (handle != 0) fontFiles.emplace(handle, FontFile{path, size, "", false});
    return handle;
}

int Graphics::AddFont(std::unique_ptr<Font> font)
{
    if (!font) return 0;
    return fonts.Add(std::move(font));
}

void Graphics::ForgetFont(const Font& font)
{
    for (int page = 0; page < font.GetPageCount(); ++page) quads.ForgetTexture(font.GetPage(page));
}

void Graphics::DeleteFont(int handle)
{
    const Font* font = fonts.Find(handle);
    if (font == nullptr) return;
    ForgetFont(*font);
    fonts.Remove(handle);
    fontFiles.erase(handle);
}

void Graphics::DrawText(std::string_view text, int x, int y, int handle)
{
    UseQuads();
    const Font& font = DrawingFont("DrawText", handle);
    WidenText(text, wideText);
    quads.DrawText(wideText, font, x, y, color);
    ResetDrawState();
}

const Font& Graphics::DrawingFont(std::string_view call, int handle) const
{
    const Font* chosen = fonts.Find(handle);
    if (chosen != nullptr) return *chosen;
    if (handle != 0) Warnings::UnknownHandle(call, "font", handle);
    return Font::GetDefault();
}

const Font* Graphics::MeasuringFont(int handle)
{
    if (handle <= 0) return &Font::GetDefault();
    return fonts.Find(handle);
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
    primitives.DrawRectangle({x, y, width, height}, color, filled, lineWidth);
    ResetDrawState();
}

void Graphics::DrawLine(int x1, int y1, int x2, int y2)
{
    UsePrimitives();
    primitives.DrawLine(x1, y1, x2, y2, color, lineWidth);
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
    // Desktop fullscreen is fullscreen already; leaving it goes back to the
    // window it came from.
    if (window->GetMode().desktopFullscreen) {
        if (!enabled) window->SetDesktopFullscreen(false);
        return;
    }
    if (enabled == window->GetMode().fullscreen) return;
    WindowMode mode = window->GetMode();
    mode.fullscreen = enabled;
    // Also reported when going back to a window of a size no fullscreen mode has.
    Recreate(mode, true);
}

void Graphics::SetIcon(const std::string& path)
{
    const File file = Filesystem::Instance().Open(path);
    if (!file.IsValid()) {
        Warnings::MissingFile("SetIcon", path);
        return;
    }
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

int Graphics::LoadDefaultFont(int size)
{
    auto font = std::make_unique<Font>();
    if (!font->LoadBuiltIn(size)) return 0;
    return AddFont(std::move(font));
}

void Graphics::WrapInto(std::string_view text, int width, const Font& font)
{
    WidenText(text, wideText);
    const GlyphTable& layout = font.GetLayout();
    const auto advance = [&layout](wchar_t c) { return layout.Advance(static_cast<char32_t>(c)); };
    const auto kerning = [&layout](wchar_t a, wchar_t b) {
        return layout.Kerning(static_cast<char32_t>(a), static_cast<char32_t>(b));
    };
    WrapText(wideText, width, advance, textLines, kerning);
}

void Graphics::DrawTextBox(std::string_view text, int x, int y, int width, std::string_view align, int handle)
{
    const std::optional<TextAlign> alignment = ParseTextAlign(align);
    if (!alignment) throw std::invalid_argument("DrawTextBox: align must be \"left\", \"center\" or \"right\"");
    UseQuads();
    const Font& font = DrawingFont("DrawTextBox", handle);
    WrapInto(text, width, font);
    const std::wstring_view wide = wideText;
    int lineY = y;
    for (const TextLine& line : textLines) {
        quads.DrawText(wide.substr(line.begin, line.end - line.begin), font,
                       AlignedLineX(x, width, line.width, *alignment), lineY, color);
        lineY = SaturatingSum(lineY, static_cast<int>(font.GetLineHeight()));
    }
    ResetDrawState();
}

int Graphics::GetTextBoxHeight(std::string_view text, int width, int handle)
{
    const Font* font = MeasuringFont(handle);
    if (font == nullptr) return 0;
    WrapInto(text, width, *font);
    const auto height = static_cast<long long>(textLines.size()) * font->GetLineHeight();
    return static_cast<int>(std::min<long long>(height, INT_MAX));
}

void Graphics::DrawShape(std::span<const Point> points, Fill fill)
{
    UsePrimitives();
    if (fill != Fill::None) {
        if (fill == Fill::Convex)
            PolygonFiller::FillConvex(points, shapeTriangles);
        else
            polygonFiller.Fill(points, shapeTriangles);
        for (std::size_t i = 0; i + 2 < shapeTriangles.size(); i += 3) {
            const Point a = points[shapeTriangles[i]], b = points[shapeTriangles[i + 1]],
                        c = points[shapeTriangles[i + 2]];
            primitives.DrawTriangle(a.x, a.y, b.x, b.y, c.x, c.y, color);
        }
    } else {
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Point a = points[i], b = points[(i + 1) % points.size()];
            primitives.DrawLine(a.x, a.y, b.x, b.y, color, lineWidth);
        }
    }
}

void Graphics::DrawCircle(float x, float y, float radius, bool filled)
{
    if (std::isfinite(x) && std::isfinite(y) && std::isfinite(radius) && radius > 0) {
        CirclePoints(x, y, radius, shapePoints);
        DrawShape(shapePoints, filled ? Fill::Convex : Fill::None);
    }
    ResetDrawState();
}

void Graphics::DrawPolygon(bool filled, std::span<const double> coordinates)
{
    if (coordinates.size() % 2 != 0)
        throw std::invalid_argument("DrawPolygon: coordinates come in pairs, an x and a y for each point");
    if (coordinates.size() < 6) throw std::invalid_argument("DrawPolygon: a polygon needs at least 3 points");
    const bool finite = std::all_of(coordinates.begin(), coordinates.end(), [](double v) { return std::isfinite(v); });
    if (finite) {
        shapePoints.clear();
        for (std::size_t i = 0; i < coordinates.size(); i += 2)
            shapePoints.push_back(RoundedPoint(coordinates[i], coordinates[i + 1]));
        DrawShape(shapePoints, filled ? Fill::Any : Fill::None);
    }
    ResetDrawState();
}

void Graphics::SetLineWidth(float width)
{
    if (!(width > 0)) throw std::invalid_argument("SetLineWidth: the width must be a positive number");
    // A width past the float range (1e300, math.huge) is the widest there
    // is: OpenGL draws any width past the driver's widest at that.
    lineWidth = std::min(width, std::numeric_limits<float>::max());
}

void Graphics::SetVSync(bool enabled) { window->SetVerticalSync(enabled); }

std::unique_ptr<Font> Graphics::ReadImageFont(const std::string& path, std::string_view glyphs)
{
    // A strip may be wider than the largest texture (its glyphs are packed
    // anew); the pixel budget still bounds what a small file decodes to.
    constexpr int largestAtlas = 4096;
    const File file = Filesystem::Instance().Open(path);
    if (!file.IsValid()) {
        Warnings::MissingFile("LoadImageFont", path);
        return nullptr;
    }
    const DecodedPicture picture(file.data.data(), file.GetSize(), INT_MAX);
    if (!picture.IsValid()) {
        std::cerr << picture.GetFailureReason() << std::endl;
        return nullptr;
    }
    WidenText(glyphs, wideText);
    StripFont strip;
    const char* failure = "";
    const int wanted = static_cast<int>(std::min<std::size_t>(wideText.size(), INT_MAX));
    if (!CutStripFont(picture.GetPixels(), picture.GetWidth(), picture.GetHeight(), wanted, largestAtlas, strip,
                      failure)) {
        std::cerr << path << ": " << failure << std::endl;
        return nullptr;
    }
    if (Warnings::On() && static_cast<std::size_t>(strip.stripGlyphs) != wideText.size())
        Warnings::Once("LoadImageFont: '" + path + "' has " + std::to_string(strip.stripGlyphs) + " glyphs and " +
                       std::to_string(wideText.size()) + " characters are listed");
    auto font = std::make_unique<Font>();
    if (!font->LoadStrip(strip, wideText)) return nullptr;
    return font;
}

int Graphics::LoadImageFont(const std::string& path, std::string_view glyphs)
{
    if (glyphs.empty() || glyphs.front() == '\0')
        throw std::invalid_argument("LoadImageFont: glyphs must list at least one character");
    const int handle = AddFont(ReadImageFont(path, glyphs));
    if (handle != 0) fontFiles.emplace(handle, FontFile{path, 0, std::string(glyphs), true});
    return handle;
}

void Graphics::SetFontKerning(int handle, bool enabled)
{
    Font* font = fonts.Find(handle);
    if (font == nullptr) {
        Warnings::UnknownHandle("SetFontKerning", "font", handle);
        return;
    }
    font->SetKerning(enabled);
}

}  // namespace Tarn

namespace Tarn {

std::pair<int, int> Graphics::GetDesktopSize() const
{
    std::pair<int, int> size;
    window->GetDesktopSize(size.first, size.second);
    return size;
}

void Graphics::SetDesktopFullscreen(bool enabled) { window->SetDesktopFullscreen(enabled); }

}  // namespace Tarn
