#pragma once
// The script module Tarn.Graphics: the window operations, the image handle
// table, the one-shot draw state (colour, source rectangle, rotation, scale,
// origin, line width: every draw call uses it and then resets it), the frame
// state (transform, target, scissor, blend mode: kept until the frame ends)
// and the two renderers, of which at most one has an open batch, so the
// screen shows draws in call order.

#include "Affine2D.h"
#include "BlendMode.h"
#include "Color.h"
#include "Font.h"
#include "FrameStats.h"
#include "HandleTable.h"
#include "IScriptModule.h"
#include "Image.h"
#include "PrimitiveRenderer.h"
#include "QuadRenderer.h"
#include "RenderTarget.h"
#include "ShapeGeometry.h"
#include "TextWrap.h"

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Tarn {

class Window;
struct WindowMode;

class Graphics : public IScriptModule {
public:
    explicit Graphics(Window* window);
    ~Graphics() override;
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    void Register(lua_State* L) override;

    // The frame state every frame starts with: no transform, the window as
    // target, no scissor, alpha blending. Called by the game loop before
    // Update.
    void BeginFrame();
    // Draws what is pending and returns to the frame state a frame starts
    // with; called by the game loop after Draw, and before anything of the
    // engine's own is drawn over the game.
    void EndFrame();
    // The end of a frame in the game loop: draws what is pending, presents
    // it and counts the frame in the stats.
    void Present();

    void SwapBuffers();
    void Close();
    void Sleep(float seconds);
    int LoadImage(const std::string& path);
    int CreateImage(int width, int height);
    void DeleteImage(int image);
    void DrawImage(int image, int x, int y);
    void DrawQuad(int image, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    void DrawParallax(int image, int x, int y, int width, int height, int offsetX, int offsetY);
    void DrawTransition(int image, float threshold);
    void SetImageFiltering(int image, bool smooth);
    void SetImagePixel(int image, int x, int y);
    int GetImageWidth(int image) const;
    int GetImageHeight(int image) const;
    int LoadFont(const std::string& path, int size);
    void DeleteFont(int font);
    void DrawText(std::string_view text, int x, int y, int font);
    int GetTextWidth(std::string_view text, int font);
    int GetTextHeight(std::string_view text, int font);
    void DrawRectangle(int x, int y, int width, int height, bool filled);
    void DrawLine(int x1, int y1, int x2, int y2);
    void SetColor(int r, int g, int b, int a);
    void SetRotation(float angle);
    void SetScale(float sx, float sy);
    void SetClipping(int x, int y, int width, int height);
    void Resize(int width, int height);
    void Rename(const std::string& title);
    void SetFullscreen(bool enabled);
    void SetIcon(const std::string& path);
    void SetWindow(const std::string& title, int width, int height, bool fullscreen);
    int GetWidth() const;
    int GetHeight() const;
    // What the last frames cost (see FrameStats).
    FrameStats GetStats() const { return frameStats; }
    // For the game, which measures the script's part.
    FrameStats& GetFrameStats() { return frameStats; }

    // The built-in face at a pixel size, as a new font handle; 0 where
    // LoadFont would give 0 (a negative size).
    int LoadDefaultFont(int size);
    // Text wrapped at the spaces between words to lines of at most width
    // pixels (a word wider than that is broken where it must be), each line
    // placed by align: "left", "center" or "right"; any other word throws
    // std::invalid_argument. Fonts are chosen as for DrawText, the draw
    // state is used as DrawText uses it.
    void DrawTextBox(std::string_view text, int x, int y, int width, std::string_view align, int font);
    // The height DrawTextBox fills: its number of lines times the line
    // height. Fonts are chosen as for GetTextHeight.
    int GetTextBoxHeight(std::string_view text, int width, int font);
    // A circle, filled or outlined, in the current colour. A radius that is
    // not above 0, or any value that is not finite, draws nothing.
    void DrawCircle(float x, float y, float radius, bool filled);
    // A polygon through the points (x1, y1, x2, y2, ...), rounded to whole
    // pixels; outlined whatever its shape, filled as PolygonFiller fills it.
    // Throws std::invalid_argument for an odd number of coordinates or fewer
    // than 3 points; any coordinate that is not finite draws nothing.
    void DrawPolygon(bool filled, std::span<const double> coordinates);
    // The width of lines and outlines drawn by the next draw call (part of
    // the one-shot draw state); a width that is not a positive number throws
    // std::invalid_argument. Infinity, or a width past the driver's widest,
    // draws at the driver's widest.
    void SetLineWidth(float width);
    // Whether presenting a frame waits for the display's refresh (off at start).
    void SetVSync(bool enabled);

    // Bitmap fonts and kerning.
    //
    // A bitmap font cut from a strip picture (see CutStripFont): glyphs lists
    // its characters in order, as text (UTF-8 or Latin-1, as every text is
    // read). Its handle, or 0 when the file is missing, does not decode, or
    // holds no glyph; an empty glyphs throws std::invalid_argument.
    int LoadImageFont(const std::string& path, std::string_view glyphs);
    // Turns a font's kerning on or off (off when loaded); unknown handles
    // and fonts without kerning: nothing changes.
    void SetFontKerning(int font, bool enabled);

    // Drawing as games draw: transforms, origins, the scissor, target
    // images, blend modes, pixel reads, default filtering, more shapes.
    //
    // The transform stack: where everything drawn lands, composed as LOVE
    // composes it (each call acts on what is drawn after it, in the
    // coordinates set up so far). Frame state, the identity at every
    // frame's start. Values that are not finite, or that would make the
    // transform overflow, throw std::invalid_argument; pushing past
    // TransformStack::maxDepth saved levels or popping none throws std::length_error.
    void PushTransform();
    void PopTransform();
    void Translate(double x, double y);
    // Radians, clockwise on screen.
    void Rotate(double angle);
    void Scale(double sx, double sy);
    void ResetTransform();
    // Where a point drawn now lands in pixels of the target, and back: the
    // point that lands on a pixel (mouse picking). A transform that squashes
    // everything onto a line or a point has no way back: ToWorld gives 0, 0.
    std::array<double, 2> ToScreen(double x, double y) const;
    std::array<double, 2> ToWorld(double x, double y) const;
    // The point of the next DrawImage's picture (its pixels from the drawn
    // part's top-left corner) that lands at the draw position and that its
    // rotation and scale keep in place. One-shot, like the colour.
    void SetOrigin(double x, double y);
    // Drawing lands only inside the rectangle, in pixels of the target (not
    // transformed); frame state. A negative width or height, or a value
    // that is not finite, throws std::invalid_argument.
    void SetScissor(int x, int y, int width, int height);
    void ClearScissor();
    // Everything drawn from now on lands in the image, until ResetTarget or
    // the frame's end; its pixels are kept from frame to frame. Throws
    // std::invalid_argument for a handle that is no image, std::runtime_error
    // on a driver that cannot draw into images. Drawing the target image
    // itself throws std::invalid_argument.
    void SetTarget(int image);
    void ResetTarget();
    // "alpha", "add", "subtract", "multiply", "replace" or "premultiplied"
    // (see BlendMode); frame state. Any other word throws
    // std::invalid_argument; "subtract" on a driver without the blend
    // equation throws std::runtime_error.
    void SetBlendMode(std::string_view mode);
    // The colour of an image's pixel as r, g, b, a; throws
    // std::invalid_argument for a handle that is no image and
    // std::out_of_range outside the picture.
    std::array<int, 4> GetImagePixel(int image, int x, int y);
    // The filtering of the images and fonts loaded or created from now on
    // (smooth at start).
    void SetDefaultFiltering(bool smooth);
    // Fills the whole target (inside the scissor) with the colour, clamped
    // to 0...255 like SetColor, whatever the blend mode.
    void Clear(int r, int g, int b, int a);
    // An ellipse around (x, y), filled or outlined; radii not above 0 or
    // values that are not finite draw nothing.
    void DrawEllipse(double x, double y, double radiusX, double radiusY, bool filled);
    // The arc of a circle from angle1 to angle2 (radians from the +x axis,
    // clockwise on screen; angle2 below angle1 goes the other way, a whole
    // turn or more is the whole circle): a pie slice when filled, otherwise
    // the curve alone, drawn like DrawLines.
    void DrawArc(double x, double y, double radius, double angle1, double angle2, bool filled);
    // A polyline through the points, in the line width, joined without gaps
    // (see LineStroker). Throws std::invalid_argument for an odd number of
    // coordinates or fewer than 2 points; a value that is not finite draws
    // nothing.
    void DrawLines(std::span<const double> coordinates);

    // The window's life.
    // The desktop's width and height in pixels.
    std::pair<int, int> GetDesktopSize() const;
    // Borderless fullscreen at the desktop's size, without changing the
    // screen's mode; false goes back to the window it was before.
    void SetDesktopFullscreen(bool enabled);

    // The drawing shortcuts that change no pixel (on by default): small
    // images loaded or created from now on get a copy in a shared texture,
    // and draws at one texel per pixel sample the nearest texel. Off, every
    // draw samples the image's own texture with its own filter: the
    // reference the shortcuts are checked against.
    void UseShortcuts(bool on);

    // Developer mode: back to the state of a new module (a restarted game):
    // every image and font is freed, handles count from 1 again, the draw
    // state is the default one. The window stays as it is.
    void Reset() override;
    // Loads again every image and font whose file the predicate names, under
    // the same handle; one that no longer decodes stays as it was. True when
    // an image or font was loaded from such a file.
    bool ReloadFiles(const std::function<bool(const std::string&)>& changed) override;

    // Draw calls handed to OpenGL so far, both renderers together.
    long long GetDrawCalls() const { return quads.GetStats().drawCalls + primitives.GetStats().drawCalls; }

private:
    enum class BatchMode { None, Quads, Primitives };

    Image* FindImage(int handle) const;
    // Adds an image to the table and gives its handle.
    int AddImage(std::unique_ptr<Image> image);
    // Decodes an image file into a new image (null when that fails).
    std::unique_ptr<Image> ReadImage(const std::string& path);
    // Frees what the renderers and the atlas keep of an image that goes.
    void ForgetImage(Image& image);
    // Frees an image's shared copy once what is queued from its page is drawn.
    void DropSharedCopy(Image& image);
    // The font a measurement uses: the default one for 0 and below, none
    // for a positive handle not in the table.
    const Font* MeasuringFont(int handle);
    // The font a draw uses: the table's, or the built-in one for 0 and
    // handles not in the table (which developer mode warns of, naming call).
    const Font& DrawingFont(std::string_view call, int handle) const;
    int AddFont(std::unique_ptr<Font> font);
    // A bitmap font read from a strip picture file (null when that fails).
    std::unique_ptr<Font> ReadImageFont(const std::string& path, std::string_view glyphs);
    // Frees what the renderer keeps of a font that goes.
    void ForgetFont(const Font& font);
    // Wraps the text, converted to wideText, into textLines.
    void WrapInto(std::string_view text, int width, const Font& font);
    // How a shape is filled: not at all (its closed outline is drawn), as
    // the convex polygon it is known to be, or whatever its shape.
    enum class Fill { None, Convex, Any };
    void DrawShape(std::span<const Point> points, Fill fill);
    void UseQuads();
    void UsePrimitives();
    // Sets the blend state after a renderer opened its batch with alpha blending.
    void UseFrameBlending();
    void ResetDrawState();
    // Draws what both renderers hold and closes their batches.
    void FlushBatches();
    // Back to the frame state a frame starts with (after FlushBatches).
    void ResetFrameState();
    // The current transform now applies to the quads as well.
    void TransformChanged();
    // Sends drawing into the image (after FlushBatches), or back to the
    // window for null; keeps the scissor.
    void UseTarget(Image* image);
    void ApplyScissor();
    // Throws, naming the call, when the image is the current target.
    void CheckNotTarget(std::string_view call, const Image& image) const;
    // Width of the lines and outlines of the next draw, in pixels of the target.
    float DrawnLineWidth() const;
    // A polyline in pixels of the target: thin lines, or a joined stroke.
    void DrawPolyline(std::span<const Vec2> points);
    // The curve filled (as a pie slice from its centre when it is an arc)
    // or outlined (closed when it is whole).
    void DrawCurve(const Curve& curve, bool filled);
    // Re-creates the window; writes the "Unsupported video mode" line when
    // asked to and the screen has no fullscreen mode of the size.
    void Recreate(const WindowMode& mode, bool reportUnsupported);
    // Runs a change of the window (a new context, or a new size) under the
    // frame state: a target image or scissor is set up again afterwards.
    template <typename Change>
    void ChangeWindow(Change change);

    Window* window;
    Color color;
    Rect sourceRect;
    // Declared before the images, which give their slots back when they go.
    ImageAtlas atlas;
    bool shareImages = true;  // with the shortcuts
    HandleTable<Image> images;
    HandleTable<Font> fonts;
    // Where images and fonts were loaded from, for ReloadFiles: a TrueType
    // font at a size, or a bitmap font with its characters.
    struct FontFile {
        std::string path;
        int size = 0;
        std::string glyphs;
        bool bitmap = false;
    };
    std::map<int, std::string> imageFiles;
    std::map<int, FontFile> fontFiles;
    QuadRenderer quads;
    PrimitiveRenderer primitives;
    BatchMode batchMode = BatchMode::None;
    // The last handle looked up, and its image.
    struct Found {
        int handle = 0;
        Image* image = nullptr;
    };
    mutable Found lastFound;
    // Rotation, scale or origin of the next image are set.
    bool imagePlaced = false;
    FrameStats frameStats;
    std::chrono::steady_clock::time_point lastPresent;
    RenderStats statsAtLastPresent;
    // Text converted for layout; its storage is reused from call to call.
    std::wstring wideText;
    // Width of the lines and outlines of the next draw call.
    float lineWidth = 1.0f;
    // Working storage of text boxes and shapes, reused from call to call.
    std::vector<TextLine> textLines;
    std::vector<Point> shapePoints;
    std::vector<int> shapeTriangles;
    PolygonFiller polygonFiller;
    std::vector<Vec2> linePoints;
    std::vector<Point> strokeTriangles;
    LineStroker lineStroker;

    // The frame state.
    TransformStack transforms;
    RenderTarget renderTarget;
    Image* target = nullptr;  // null: the window
    // Something was drawn into the target since its pixels were last read.
    bool targetDrawn = false;
    std::optional<Rect> scissor;
    BlendMode blendMode = BlendMode::Alpha;

    bool defaultSmooth = true;
};

}  // namespace Tarn
