/*
 * Implements the scripted drawing module: image and font handles, two batchers (quads for textured
 * drawing, primitives for shapes and lines) of which at most one is open at a time, a transform
 * stack, a scissor, a blend mode, and a render target that is either the window or an image. The
 * script's draw calls find their resource, open their batch through UseQuads or UsePrimitives,
 * queue the draw, then clear the one-draw settings (colour, clipping, line width, placement)
 * through ResetDrawState. Changes to the target, scissor, blend mode or window flush the queued
 * draws first. Deleting or replacing a texture makes the quad batcher forget it. Present ends the
 * frame, shows it and records its statistics.
 */
#include "Graphics.h"

#include "DecodedPicture.h"
#include "FreedMemory.h"
#include "GLExtensions.h"
#include "Saturate.h"
#include "StripFont.h"

#include "Filesystem.h"
#include "GLContext.h"
#include "PlatformTime.h"
#include "Warnings.h"
#include "WideText.h"
#include "Window.h"

#include <GL/gl.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <iostream>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>

namespace Tarn {

namespace {

// An image or font loaded from a file found through the file system; null
// when the file is missing or its bytes are refused. The file's bytes are
// freed before the caller stores the texture.
template <typename T, typename... Settings>
std::unique_ptr<T> LoadTexture(std::string_view call, std::unique_ptr<T> texture, const std::string& path,
                               Settings... settings)
{
    // A missing file gets a warning; bytes the texture refuses return null here with no warning of
    // this function's own.
    const File file = Filesystem::Instance().Open(path);
    if (!file.IsValid()) {
        Warnings::MissingFile(call, path);
        return nullptr;
    }
    if (!texture->LoadFromMemory(file.data.data(), file.GetSize(), settings...)) return nullptr;
    return texture;
}

// Components outside 0..255 are pinned: SetColor(300, -5, 0, 255) stores 255, 0, 0, 255.
std::uint8_t ClampByte(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

}  // namespace

Graphics::Graphics(Window* window) : window(window)
{
    // A static of Texture, set from this window's extensions, so it holds what the last Graphics
    // constructed found.
    Texture::nonPowerOfTwo = window->HasExtension("GL_ARB_texture_non_power_of_two");
    // The lambda captures the window pointer, so the extension test asks this window's context.
    GLExtensions::LoadForCurrentContext([window](const char* name) { return window->HasExtension(name); });
    KeepFreedMemoryForReuse();
}

Graphics::~Graphics()
{
    // The window may already be closed: a context of our own keeps the
    // texture deletions valid.
    if (images.Empty() && fonts.Empty()) return;
    // Held only while the two collections are cleared, so the texture deletions run with a current
    // context.
    const GLContextScope context;
    images.Clear();
    fonts.Clear();
}

// Handle 0 never hits the cache, which starts and is reset as {0, null}; ForgetImage clears it on
// every delete, replace and reset, so it never names a removed image.
Image* Graphics::FindImage(int handle) const
{
    // Sprite loops draw the same image many times in a row.
    if (handle == lastFound.handle && handle != 0) return lastFound.image;
    Image* image = images.Find(handle);
    // Only hits are cached; a miss leaves the previous entry, which still names a live image.
    if (image != nullptr) lastFound = {handle, image};
    return image;
}

void Graphics::FlushBatches()
{
    // Both are ended because either may be open; with the mode None, the next draw reopens its
    // batch and applies the current blending again.
    quads.End();
    primitives.End();
    batchMode = BatchMode::None;
    // Nothing queued is left to draw from a page.
    atlas.ReleaseIdlePages();
}

void Graphics::BeginFrame()
{
    // Left set by Init or by the last frame: what was drawn under it lands first.
    const bool changed = target != nullptr || scissor || blendMode != BlendMode::Alpha || transforms.Depth() != 0 ||
                         !transforms.Current().IsIdentity();
    // With target, scissor, blend mode and transform all at their defaults, queued draws are left
    // queued and nothing is reset.
    if (!changed) return;
    FlushBatches();
    ResetFrameState();
}

void Graphics::EndFrame()
{
    // Flushed before resetting: queued draws were made under this frame's target, scissor and
    // blend mode and must land there.
    FlushBatches();
    ResetFrameState();
}

void Graphics::ResetFrameState()
{
    // Each part is restored only when it differs from its default, so a frame that changed nothing
    // issues no state calls. Callers flush first, since UseTarget and ApplyScissor change where
    // queued draws would land.
    if (transforms.Depth() != 0 || !transforms.Current().IsIdentity()) {
        transforms.Reset();
        TransformChanged();
    }
    if (target != nullptr) UseTarget(nullptr);
    if (scissor) {
        scissor.reset();
        ApplyScissor();
    }
    if (blendMode != BlendMode::Alpha) {
        blendMode = BlendMode::Alpha;
        UseBlendMode(blendMode, false);
        // Restored alongside the blend mode, as SetBlendMode sets it for each mode.
        quads.SetOpaqueDrawsExact(true);
    }
}

void Graphics::Present()
{
    using Clock = std::chrono::steady_clock;
    const auto seconds = [](Clock::duration duration) { return std::chrono::duration<float>(duration).count(); };
    const Clock::time_point start = Clock::now();
    // EndFrame flushes what is queued, so presentTime includes drawing it as well as Display.
    EndFrame();
    window->Display();
    const Clock::time_point end = Clock::now();
    frameStats.presentTime = seconds(end - start);
    // The frame time runs from one present's end to the next; lastPresent starts at the default
    // time point, so the first present records no frame.
    if (lastPresent != Clock::time_point()) frameStats.AddFrame(seconds(end - lastPresent));
    lastPresent = end;
    // The batchers' counters only grow; subtracting the totals kept at the last present gives this
    // frame's counts, e.g. 1,250 then 1,290 draw calls gives 40.
    const RenderStats now{quads.GetStats().drawCalls + primitives.GetStats().drawCalls, 0,
                          quads.GetStats().textureSwitches};
    frameStats.drawCalls = static_cast<int>(now.drawCalls - statsAtLastPresent.drawCalls);
    frameStats.imageSwitches = static_cast<int>(now.textureSwitches - statsAtLastPresent.textureSwitches);
    statsAtLastPresent = now;
}

void Graphics::UseQuads()
{
    // Any draw while an image is the target marks it drawn, so GetImagePixel knows its copied
    // pixels may be out of date.
    if (target != nullptr) targetDrawn = true;
    // Draws of the same kind stay in one batch; switching kind ends the other batcher first, which
    // keeps the drawing order.
    if (batchMode == BatchMode::Quads) return;
    primitives.End();
    quads.Begin(Blending::On);
    UseFrameBlending();
    batchMode = BatchMode::Quads;
}

void Graphics::UsePrimitives()
{
    if (target != nullptr) targetDrawn = true;
    if (batchMode == BatchMode::Primitives) return;
    quads.End();
    primitives.Begin(Blending::On);
    UseFrameBlending();
    batchMode = BatchMode::Primitives;
}

void Graphics::UseFrameBlending()
{
    // A batch opens with plain alpha blending, which is all the window needs by default.
    if (blendMode != BlendMode::Alpha || target != nullptr) UseBlendMode(blendMode, target != nullptr);
}

void Graphics::ResetDrawState()
{
    // Colour, clipping, line width and placement hold for one draw call; the script's draw calls
    // end here. imagePlaced avoids resetting the quad placement when no rotation, scale or origin
    // was set.
    color = Color();
    sourceRect = Rect();
    lineWidth = 1.0f;
    if (imagePlaced) {
        quads.ResetPlacement();
        imagePlaced = false;
    }
}

void Graphics::SwapBuffers()
{
    // In the middle of a frame: the frame state stays, the window is what is shown.
    FlushBatches();
    // The window is bound for Display, then the image target is bound again so drawing into it
    // goes on.
    Image* drawingInto = target;
    if (drawingInto != nullptr) UseTarget(nullptr);
    window->Display();
    if (drawingInto != nullptr) UseTarget(drawingInto);
}

void Graphics::Close() { window->RequestClose(); }

void Graphics::Sleep(float seconds)
{
    // A minute at most: a longer pause is a mistake that would freeze the game.
    constexpr float longest = 60.0f;
    // The negated test also refuses NaN; 2.5 sleeps 2,500 ms, 90 sleeps 60,000 ms.
    if (!(seconds >= 0.0f)) return;
    PlatformTime::Sleep(std::chrono::milliseconds(static_cast<int>(std::min(seconds, longest) * 1000.0f)));
}

void Graphics::UseShortcuts(bool on)
{
    // Read when an image is made: images loaded earlier keep the atlas setting they had.
    shareImages = on;
    quads.UseShortcuts(on);
}

int Graphics::AddImage(std::unique_ptr<Image> image)
{
    // Handle 0 stands for failure to the callers here: LoadImage records no file for it.
    if (!image) return 0;
    return images.Add(std::move(image));
}

std::unique_ptr<Image> Graphics::ReadImage(const std::string& path)
{
    std::unique_ptr<Image> image =
        LoadTexture("LoadImage", std::make_unique<Image>(shareImages ? &atlas : nullptr), path);
    // The filtering is changed only when the default set through SetDefaultFiltering is off.
    if (image && !defaultSmooth) image->SetSmooth(false);
    return image;
}

int Graphics::LoadImage(const std::string& path)
{
    const int handle = AddImage(ReadImage(path));
    // Only images loaded from files are recorded, so ReloadFiles never touches created ones.
    if (handle != 0) imageFiles.emplace(handle, path);
    return handle;
}

int Graphics::CreateImage(int width, int height)
{
    // Zero or negative sizes return 0 before any texture is made.
    if (width <= 0 || height <= 0) return 0;
    auto image = std::make_unique<Image>(shareImages ? &atlas : nullptr);
    if (!image->Create(width, height)) return 0;
    if (!defaultSmooth) image->SetSmooth(false);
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
    // Deleting the current target: its queued draws land first and the window becomes the target,
    // so nothing is drawn into a deleted texture.
    if (image == target) {
        FlushBatches();
        UseTarget(nullptr);
    }
    // Forgotten before removal: the batch may still name its texture, and lastFound its pointer.
    ForgetImage(*image);
    images.Remove(handle);
    imageFiles.erase(handle);
}

void Graphics::ForgetImage(Image& image)
{
    quads.ForgetTexture(image);
    DropSharedCopy(image);
    // Cleared on every forget, since the cache may hold this image's pointer.
    lastFound = {};
}

void Graphics::Reset()
{
    // The frame ends first so queued draws land with the resources they name; every image and font
    // is then forgotten by the batcher before its collection is reset.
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
    // changed is asked once per recorded path; a path whose reload fails still makes the result
    // true, and the old image stays under its handle.
    for (const auto& [handle, path] : imageFiles) {
        if (!changed(path)) continue;
        reloaded = true;
        std::unique_ptr<Image> image = ReadImage(path);
        if (!image) continue;
        // The new picture is filtered as the script set the old one.
        image->SetSmooth(images.Find(handle)->IsSmooth());
        // Replace gives back the old image, whose texture the batch and the lookup cache then
        // forget; the handle keeps its number.
        ForgetImage(*images.Replace(handle, std::move(image)));
    }
    for (const auto& [handle, file] : fontFiles) {
        if (!changed(file.path)) continue;
        reloaded = true;
        // Strip fonts are cut again with their listed glyphs; TrueType fonts load at their
        // recorded size.
        std::unique_ptr<Font> font = file.bitmap
                                         ? ReadImageFont(file.path, file.glyphs)
                                         : LoadTexture("LoadFont", std::make_unique<Font>(), file.path, file.size);
        if (!font) continue;
        // Smoothing and kerning carry over from the font being replaced.
        font->SetSmooth(fonts.Find(handle)->IsSmooth());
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
    // Throws when the image is the current target, before any draw is queued.
    CheckNotTarget("DrawImage", *image);
    UseQuads();
    // sourceRect and color are those set since the last draw call.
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
    CheckNotTarget("DrawQuad", *image);
    UseQuads();
    // The corners in order, the x and y of each, as the quad batcher takes them.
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
    CheckNotTarget("DrawParallax", *image);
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
    CheckNotTarget("DrawTransition", *image);
    UseQuads();
    // Over the whole target.
    const int width = target != nullptr ? target->GetWidth() : window->GetWidth();
    const int height = target != nullptr ? target->GetHeight() : window->GetHeight();
    quads.DrawTransition(*image, width, height, threshold);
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
    // Only negative coordinates are screened here; the draw state is reset either way.
    if (x >= 0 && y >= 0) {
        // Draws already made show the texel as it was; those made into it come first.
        if (image == target) FlushBatches();
        quads.FlushTexture(*image);
        // The atlas page holding the shared copy is flushed too, so draws already queued from it
        // keep the old texel.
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
    // A negative size returns 0; size 0 is passed on to the font.
    if (size < 0) return 0;
    const int handle = AddFont(LoadTexture("LoadFont", std::make_unique<Font>(), path, size));
    // size is kept for ReloadFiles; empty glyphs and bitmap false mark a TrueType font.
    if (handle != 0) fontFiles.emplace(handle, FontFile{path, size, "", false});
    return handle;
}

int Graphics::AddFont(std::unique_ptr<Font> font)
{
    if (!font) return 0;
    if (!defaultSmooth) font->SetSmooth(false);
    return fonts.Add(std::move(font));
}

void Graphics::ForgetFont(const Font& font)
{
    // Every page is forgotten, since a font's glyphs can lie on pages past its first.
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
    // wideText is a buffer reused by every text call; the text is widened into it each time.
    WidenText(text, wideText);
    quads.DrawText(wideText, font, x, y, color);
    ResetDrawState();
}

// An unknown handle draws with the default font; handle 0 means the default and warns nothing, any
// other unknown handle warns.
const Font& Graphics::DrawingFont(std::string_view call, int handle) const
{
    const Font* chosen = fonts.Find(handle);
    if (chosen != nullptr) return *chosen;
    if (handle != 0) Warnings::UnknownHandle(call, "font", handle);
    return Font::GetDefault();
}

// Handles of 0 or below measure with the default font; an unknown positive handle gives null, so
// widths and heights are 0, with no warning.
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
    const Affine2D& transform = transforms.Current();
    // Without a transform the rectangle is queued as given; otherwise its four corners are mapped
    // and drawn as a quadrilateral, since rotation or skew no longer keeps it axis-aligned.
    if (transform.IsIdentity()) {
        primitives.DrawRectangle({x, y, width, height}, color, filled, lineWidth);
    } else {
        // In double so x + width cannot overflow int before mapping, e.g. x near INT_MAX.
        const double right = double(x) + width, bottom = double(y) + height;
        const Point corners[4] = {MapPoint(transform, x, y), MapPoint(transform, right, y),
                                  MapPoint(transform, right, bottom), MapPoint(transform, x, bottom)};
        const int xy[8] = {corners[0].x, corners[0].y, corners[1].x, corners[1].y,
                           corners[2].x, corners[2].y, corners[3].x, corners[3].y};
        // The outline width follows the transform here; the identity branch keeps the width as
        // set.
        primitives.DrawQuadrilateral(xy, color, filled, DrawnLineWidth());
    }
    ResetDrawState();
}

void Graphics::DrawLine(int x1, int y1, int x2, int y2)
{
    UsePrimitives();
    // Both ends are mapped through the current transform.
    const Point from = MapPoint(transforms.Current(), x1, y1), to = MapPoint(transforms.Current(), x2, y2);
    primitives.DrawLine(from.x, from.y, to.x, to.y, color, DrawnLineWidth());
    ResetDrawState();
}

void Graphics::SetColor(int r, int g, int b, int a)
{
    color = {ClampByte(r), ClampByte(g), ClampByte(b), ClampByte(a)};
}

void Graphics::SetRotation(float angle)
{
    // Rotation, scale and origin go to the quad placement for the next image; imagePlaced tells
    // ResetDrawState to clear it after that draw.
    quads.SetRotation(RotationMatrix(angle));
    imagePlaced = true;
}

void Graphics::SetScale(float sx, float sy)
{
    quads.SetScale(ScaleMatrix(sx, sy));
    imagePlaced = true;
}

void Graphics::SetClipping(int x, int y, int width, int height) { sourceRect = {x, y, width, height}; }

template <typename Change>
void Graphics::ChangeWindow(Change change)
{
    // With neither a target nor a scissor there is nothing to unbind or reapply.
    if (target == nullptr && !scissor) {
        change();
        return;
    }
    // A new context has framebuffer objects of its own, and a new size moves
    // the window's rows: what is queued lands first, the frame state is set
    // up again afterwards.
    FlushBatches();
    Image* drawingInto = target;
    if (drawingInto != nullptr) UseTarget(nullptr);
    change();
    // Binding the image again also reapplies the scissor; with the window as target only the
    // scissor is reapplied, for the window's new height.
    if (drawingInto != nullptr)
        UseTarget(drawingInto);
    else
        ApplyScissor();
}

void Graphics::Resize(int width, int height)
{
    // Negative sizes are sent as 0.
    ChangeWindow([&] { window->Resize(std::max(width, 0), std::max(height, 0)); });
}

void Graphics::Rename(const std::string& title)
{
    ChangeWindow([&] { window->Retitle(title); });
}

void Graphics::Recreate(const WindowMode& mode, bool reportUnsupported)
{
    bool supported = true;
    // supported is set inside the change and read after it.
    ChangeWindow([&] { supported = window->Recreate(mode); });
    // Only SetFullscreen and fullscreen SetWindow ask for the message.
    if (!supported && reportUnsupported)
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
    // Already in the asked mode: nothing is recreated.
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
    // Only a fullscreen request reports an unsupported mode.
    Recreate({title, width, height, fullscreen}, fullscreen);
}

int Graphics::GetWidth() const { return window->GetWidth(); }

int Graphics::GetHeight() const { return window->GetHeight(); }

int Graphics::LoadDefaultFont(int size)
{
    auto font = std::make_unique<Font>();
    // A refused size returns 0; no file is recorded, so ReloadFiles skips built-in fonts.
    if (!font->LoadBuiltIn(size)) return 0;
    return AddFont(std::move(font));
}

// Leaves the widened text in wideText and the line ranges into it in textLines; DrawTextBox and
// GetTextBoxHeight read both after the call.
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
    // An unknown alignment throws before anything is queued.
    if (!alignment) throw std::invalid_argument("DrawTextBox: align must be \"left\", \"center\" or \"right\"");
    UseQuads();
    const Font& font = DrawingFont("DrawTextBox", handle);
    WrapInto(text, width, font);
    const std::wstring_view wide = wideText;
    int lineY = y;
    for (const TextLine& line : textLines) {
        // Each line is a slice of wideText, placed within the box by its measured width.
        quads.DrawText(wide.substr(line.begin, line.end - line.begin), font,
                       AlignedLineX(x, width, line.width, *alignment), lineY, color);
        // Saturating, so a long text near INT_MAX stops at the limit instead of wrapping to a
        // negative y.
        lineY = SaturatingSum(lineY, static_cast<int>(font.GetLineHeight()));
    }
    ResetDrawState();
}

int Graphics::GetTextBoxHeight(std::string_view text, int width, int handle)
{
    const Font* font = MeasuringFont(handle);
    if (font == nullptr) return 0;
    WrapInto(text, width, *font);
    // In long long: 100,000 lines of height 30,000 would pass INT_MAX, and the result is capped
    // there.
    const auto height = static_cast<long long>(textLines.size()) * font->GetLineHeight();
    return static_cast<int>(std::min<long long>(height, INT_MAX));
}

void Graphics::DrawShape(std::span<const Point> points, Fill fill)
{
    UsePrimitives();
    // Both fillers leave index triples into points: a fan for convex shapes, the general filler
    // otherwise.
    if (fill != Fill::None) {
        if (fill == Fill::Convex)
            PolygonFiller::FillConvex(points, shapeTriangles);
        else
            polygonFiller.Fill(points, shapeTriangles);
        // Indices come in threes; a trailing partial triple is ignored.
        for (std::size_t i = 0; i + 2 < shapeTriangles.size(); i += 3) {
            const Point a = points[shapeTriangles[i]], b = points[shapeTriangles[i + 1]],
                        c = points[shapeTriangles[i + 2]];
            primitives.DrawTriangle(a.x, a.y, b.x, b.y, c.x, c.y, color);
        }
    } else {
        const float width = DrawnLineWidth();
        // The outline is closed: the modulo joins the last point back to the first.
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Point a = points[i], b = points[(i + 1) % points.size()];
            primitives.DrawLine(a.x, a.y, b.x, b.y, color, width);
        }
    }
}

void Graphics::DrawCircle(float x, float y, float radius, bool filled)
{
    // NaN, infinities or a radius of 0 or less draw nothing but still reset the draw state.
    if (std::isfinite(x) && std::isfinite(y) && std::isfinite(radius) && radius > 0)
        DrawCurve({x, y, radius, radius}, filled);
    ResetDrawState();
}

void Graphics::DrawPolygon(bool filled, std::span<const double> coordinates)
{
    if (coordinates.size() % 2 != 0)
        throw std::invalid_argument("DrawPolygon: coordinates come in pairs, an x and a y for each point");
    if (coordinates.size() < 6) throw std::invalid_argument("DrawPolygon: a polygon needs at least 3 points");
    const bool finite = std::all_of(coordinates.begin(), coordinates.end(), [](double v) { return std::isfinite(v); });
    // Non-finite coordinates draw nothing, without an error.
    if (finite) {
        shapePoints.clear();
        // Each pair is mapped through the current transform before the shape is filled or
        // outlined.
        for (std::size_t i = 0; i < coordinates.size(); i += 2)
            shapePoints.push_back(MapPoint(transforms.Current(), coordinates[i], coordinates[i + 1]));
        DrawShape(shapePoints, filled ? Fill::Any : Fill::None);
    }
    ResetDrawState();
}

void Graphics::SetLineWidth(float width)
{
    // The negated test refuses NaN as well as 0 and negatives.
    if (!(width > 0)) throw std::invalid_argument("SetLineWidth: the width must be a positive number");
    // A width past the float range (1e300, math.huge) is the widest there
    // is: OpenGL draws any width past the driver's widest at that.
    lineWidth = std::min(width, std::numeric_limits<float>::max());
}

void Graphics::SetVSync(bool enabled) { window->SetVerticalSync(enabled); }

// Keeps the quad batcher's transform in step with the top of the stack; every change to the stack
// here calls it.
void Graphics::TransformChanged() { quads.SetTransform(transforms.Current()); }

namespace {

// The transform a change would give, refused when it stops being finite.
Affine2D Checked(std::string_view call, const Affine2D& result)
{
    if (!result.IsFinite()) throw std::invalid_argument(std::string(call) + ": the transform would overflow");
    return result;
}

void CheckFinite(std::string_view call, std::initializer_list<double> values)
{
    for (const double value : values)
        if (!std::isfinite(value))
            throw std::invalid_argument(std::string(call) + ": every value must be a finite number");
}

}  // namespace

void Graphics::PushTransform()
{
    // Push reports failure when the stack is full; the message names the limit.
    if (!transforms.Push())
        throw std::length_error("PushTransform: more than " + std::to_string(TransformStack::maxDepth) +
                                " transforms pushed (each PushTransform needs its PopTransform)");
}

void Graphics::PopTransform()
{
    // Popping with nothing pushed throws; after a pop the batcher takes the restored transform.
    if (!transforms.Pop()) throw std::length_error("PopTransform: no transform was pushed");
    TransformChanged();
}

void Graphics::Translate(double x, double y)
{
    CheckFinite("Translate", {x, y});
    // Checked throws before Set, so an overflowing result leaves the transform as it was.
    transforms.Set(Checked("Translate", Affine2D::Translation(x, y).Then(transforms.Current())));
    TransformChanged();
}

void Graphics::Rotate(double angle)
{
    CheckFinite("Rotate", {angle});
    transforms.Set(Checked("Rotate", Affine2D::Rotation(angle).Then(transforms.Current())));
    TransformChanged();
}

void Graphics::Scale(double sx, double sy)
{
    CheckFinite("Scale", {sx, sy});
    transforms.Set(Checked("Scale", Affine2D::Scaling(sx, sy).Then(transforms.Current())));
    TransformChanged();
}

void Graphics::ResetTransform()
{
    transforms.Set(Affine2D());
    TransformChanged();
}

std::array<double, 2> Graphics::ToScreen(double x, double y) const
{
    const Vec2 p = transforms.Current().Apply(x, y);
    return {p.x, p.y};
}

std::array<double, 2> Graphics::ToWorld(double x, double y) const
{
    Affine2D inverse;
    // When the transform has no inverse, every point gives (0, 0).
    if (!transforms.Current().Invert(inverse)) return {0, 0};
    const Vec2 p = inverse.Apply(x, y);
    return {p.x, p.y};
}

void Graphics::SetOrigin(double x, double y)
{
    CheckFinite("SetOrigin", {x, y});
    // Goes to the quad placement for the next image, like rotation and scale.
    quads.SetOrigin({x, y});
    imagePlaced = true;
}

// Null clears the scissor; the window's height is passed also when an image is the target.
void Graphics::ApplyScissor() { renderTarget.SetScissor(scissor ? &*scissor : nullptr, window->GetHeight()); }

void Graphics::SetScissor(int x, int y, int width, int height)
{
    // Zero sizes are allowed; the flush keeps draws made before the call unclipped.
    if (width < 0 || height < 0) throw std::invalid_argument("SetScissor: width and height must not be negative");
    FlushBatches();
    scissor = Rect{x, y, width, height};
    ApplyScissor();
}

void Graphics::ClearScissor()
{
    // No scissor set: nothing is flushed.
    if (!scissor) return;
    FlushBatches();
    scissor.reset();
    ApplyScissor();
}

// Leaving an image target drops its copied pixels. A failed bind falls back to the window and
// throws only after the scissor is applied, so the module is left drawing to the window.
void Graphics::UseTarget(Image* image)
{
    if (target != nullptr) {
        // What was drawn into it is there now; a read must copy it again.
        target->ForgetPixels();
        targetDrawn = false;
    }
    target = nullptr;
    // target stays null while binding, so a failed bind leaves it pointing at no image.
    if (image != nullptr && renderTarget.UseTexture(*image)) {
        target = image;
        image->DrawnInto();
    } else {
        renderTarget.UseWindow(window->GetWidth(), window->GetHeight());
    }
    ApplyScissor();
    if (image != nullptr && target == nullptr)
        throw std::runtime_error("SetTarget: the graphics driver cannot draw into this image");
}

void Graphics::CheckNotTarget(std::string_view call, const Image& image) const
{
    if (&image == target) throw std::invalid_argument(std::string(call) + ": an image cannot be drawn into itself");
}

void Graphics::SetTarget(int handle)
{
    Image* image = FindImage(handle);
    if (image == nullptr) throw std::invalid_argument("SetTarget: " + std::to_string(handle) + " is not an image");
    // Checked before anything changes: the old target stays when the driver has no framebuffers.
    if (!RenderTarget::Available()) throw std::runtime_error("SetTarget: the graphics driver cannot draw into images");
    // The same target again flushes nothing.
    if (image == target) return;
    FlushBatches();
    // Its copy in a shared page would go on showing the picture as it was.
    DropSharedCopy(*image);
    UseTarget(image);
}

void Graphics::ResetTarget()
{
    if (target == nullptr) return;
    FlushBatches();
    UseTarget(nullptr);
}

void Graphics::SetBlendMode(std::string_view name)
{
    const std::optional<BlendMode> mode = ParseBlendMode(name);
    if (!mode)
        throw std::invalid_argument(
            "SetBlendMode: the mode must be \"alpha\", \"add\", \"subtract\", \"multiply\", \"replace\" or "
            "\"premultiplied\"");
    // A mode the driver cannot blend throws and the current mode stays.
    if (!CanBlend(*mode)) throw std::runtime_error("SetBlendMode: the graphics driver cannot subtract colours");
    // The same mode again flushes nothing.
    if (*mode == blendMode) return;
    FlushBatches();
    blendMode = *mode;
    quads.SetOpaqueDrawsExact(OpaqueStaysExact(blendMode));
    // The next batch sets any other mode; batches open with alpha blending
    // but keep the blend equation, which subtraction changed.
    if (blendMode == BlendMode::Alpha) UseBlendMode(blendMode, target != nullptr);
}

std::array<int, 4> Graphics::GetImagePixel(int handle, int x, int y)
{
    Image* image = FindImage(handle);
    if (image == nullptr) throw std::invalid_argument("GetImagePixel: " + std::to_string(handle) + " is not an image");
    // Bounds are checked in full here, unlike SetImagePixel.
    if (x < 0 || y < 0 || x >= image->GetWidth() || y >= image->GetHeight())
        throw std::out_of_range("GetImagePixel: (" + std::to_string(x) + ", " + std::to_string(y) +
                                ") lies outside the " + std::to_string(image->GetWidth()) + " x " +
                                std::to_string(image->GetHeight()) + " image");
    // Reading the image being drawn into: queued draws land first and the pixel copy is dropped so
    // the read sees them; targetDrawn then stays false until the next draw, so repeated reads
    // reuse the copy.
    if (image == target && targetDrawn) {
        FlushBatches();
        image->ForgetPixels();
        targetDrawn = false;
    }
    const Color c = image->GetPixel(x, y);
    return {c.r, c.g, c.b, c.a};
}

void Graphics::SetDefaultFiltering(bool smooth) { defaultSmooth = smooth; }

void Graphics::Clear(int r, int g, int b, int a)
{
    FlushBatches();
    // Clearing an image target counts as drawing into it.
    if (target != nullptr) targetDrawn = true;
    // Clamped, then scaled to 0..1: 128 becomes about 0.502.
    glClearColor(ClampByte(r) / 255.0f, ClampByte(g) / 255.0f, ClampByte(b) / 255.0f, ClampByte(a) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

float Graphics::DrawnLineWidth() const
{
    if (transforms.Current().IsIdentity()) return lineWidth;
    // Lines grow and shrink with what they are drawn in; wider than any
    // screen is as wide as it needs to be.
    constexpr double widest = 1e6;
    // The set width times the transform's LengthScale: width 2 under a LengthScale of 3 gives 6,
    // capped at 1e6.
    const double width = lineWidth * transforms.Current().LengthScale();
    return static_cast<float>(std::min(width, widest));
}

void Graphics::DrawPolyline(std::span<const Vec2> points)
{
    UsePrimitives();
    const float width = DrawnLineWidth();
    // Up to a pixel wide, segments go to the line primitive with their ends set to pixels; wider
    // lines are stroked into triangles.
    if (width <= 1.0f) {
        // A pixel wide: lines meet at their end pixels without a gap.
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            const Point a{PixelCoordinate(points[i].x), PixelCoordinate(points[i].y)};
            const Point b{PixelCoordinate(points[i + 1].x), PixelCoordinate(points[i + 1].y)};
            primitives.DrawLine(a.x, a.y, b.x, b.y, color, width);
        }
        return;
    }
    lineStroker.Stroke(points, width, strokeTriangles);
    for (std::size_t i = 0; i + 2 < strokeTriangles.size(); i += 3) {
        const Point a = strokeTriangles[i], b = strokeTriangles[i + 1], c = strokeTriangles[i + 2];
        primitives.DrawTriangle(a.x, a.y, b.x, b.y, c.x, c.y, color);
    }
}

void Graphics::DrawCurve(const Curve& curve, bool filled)
{
    const Affine2D& transform = transforms.Current();
    // linePoints come back in untransformed coordinates; each branch below maps them.
    CurvePoints(curve, transform.LargestScale(), linePoints);
    // An open arc left unfilled is a polyline, not closed; whole curves and filled slices become
    // closed shapes.
    if (!curve.IsWhole() && !filled) {
        for (Vec2& p : linePoints) p = transform.Apply(p.x, p.y);
        DrawPolyline(linePoints);
        return;
    }
    shapePoints.clear();
    // A slice of pie: the centre first, so the fan from it fills it whatever its angle.
    if (!curve.IsWhole()) shapePoints.push_back(MapPoint(transform, curve.x, curve.y));
    for (const Vec2 p : linePoints) shapePoints.push_back(MapPoint(transform, p.x, p.y));
    // Filled curves use the convex fan.
    DrawShape(shapePoints, filled ? Fill::Convex : Fill::None);
}

void Graphics::DrawEllipse(double x, double y, double radiusX, double radiusY, bool filled)
{
    if (std::isfinite(x) && std::isfinite(y) && std::isfinite(radiusX) && std::isfinite(radiusY) && radiusX > 0 &&
        radiusY > 0)
        DrawCurve({x, y, radiusX, radiusY}, filled);
    ResetDrawState();
}

void Graphics::DrawArc(double x, double y, double radius, double angle1, double angle2, bool filled)
{
    // span is the signed sweep; equal angles give 0 and draw nothing.
    const double span = angle2 - angle1;
    if (std::isfinite(x) && std::isfinite(y) && std::isfinite(radius) && radius > 0 && std::isfinite(angle1) &&
        std::isfinite(span) && span != 0)
        DrawCurve({x, y, radius, radius, angle1, span}, filled);
    ResetDrawState();
}

void Graphics::DrawLines(std::span<const double> coordinates)
{
    if (coordinates.size() % 2 != 0)
        throw std::invalid_argument("DrawLines: coordinates come in pairs, an x and a y for each point");
    if (coordinates.size() < 4) throw std::invalid_argument("DrawLines: a line needs at least 2 points");
    const bool finite = std::all_of(coordinates.begin(), coordinates.end(), [](double v) { return std::isfinite(v); });
    if (finite) {
        linePoints.clear();
        for (std::size_t i = 0; i < coordinates.size(); i += 2)
            linePoints.push_back(transforms.Current().Apply(coordinates[i], coordinates[i + 1]));
        DrawPolyline(linePoints);
    }
    ResetDrawState();
}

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
    // The listed count is capped at INT_MAX for CutStripFont.
    const int wanted = static_cast<int>(std::min<std::size_t>(wideText.size(), INT_MAX));
    if (!CutStripFont(picture.GetPixels(), picture.GetWidth(), picture.GetHeight(), wanted, largestAtlas, strip,
                      failure)) {
        std::cerr << path << ": " << failure << std::endl;
        return nullptr;
    }
    // A count mismatch only warns; LoadStrip decides what the font makes of both.
    if (Warnings::On() && static_cast<std::size_t>(strip.stripGlyphs) != wideText.size())
        Warnings::Once("LoadImageFont: '" + path + "' has " + std::to_string(strip.stripGlyphs) + " glyphs and " +
                       std::to_string(wideText.size()) + " characters are listed");
    auto font = std::make_unique<Font>();
    if (!font->LoadStrip(strip, wideText)) return nullptr;
    return font;
}

int Graphics::LoadImageFont(const std::string& path, std::string_view glyphs)
{
    // An empty list, or one that starts with a NUL byte, throws.
    if (glyphs.empty() || glyphs.front() == '\0')
        throw std::invalid_argument("LoadImageFont: glyphs must list at least one character");
    const int handle = AddFont(ReadImageFont(path, glyphs));
    // size 0 and bitmap true mark a strip font for ReloadFiles; the glyphs are copied into a
    // string, as the view need not outlive the call.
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
    // Unlike SetImageFiltering, nothing queued is flushed first.
    font->SetKerning(enabled);
}

}  // namespace Tarn

namespace Tarn {

std::pair<int, int> Graphics::GetDesktopSize() const
{
    std::pair<int, int> size;
    // Filled through the window call's two out-parameters.
    window->GetDesktopSize(size.first, size.second);
    return size;
}

void Graphics::SetDesktopFullscreen(bool enabled) { window->SetDesktopFullscreen(enabled); }

}  // namespace Tarn
