#pragma once
// The static site of a game for the browser (tarn-pack web): index.html (a
// click-to-start overlay, the title, the canvas, a place for failures), the
// web engine's tarn.js and tarn.wasm, the game as game.pak, and _headers with
// the cross-origin isolation headers for servers that read that file.
// Every failure is a PackError, raised before anything is written where it
// can be known then; each file is written whole (AtomicFile), the page last.

#include <filesystem>
#include <string>
#include <string_view>

namespace Tarn::Pack {

// The canvas size until the game sets its window's.
constexpr int defaultCanvasWidth = 800;
constexpr int defaultCanvasHeight = 600;

// Where an installed tarn-pack finds the web engine: share/tarn/web beside
// the folder of the program ("" when the program cannot be found).
std::filesystem::path InstalledWebEngineFolder();

struct WebSiteOptions {
    std::filesystem::path game;          // a game folder (main.lua in it) or a Tarn archive holding main.lua
    std::filesystem::path output;        // the site's folder, made when missing
    std::filesystem::path engineFolder;  // holds tarn.js and tarn.wasm
    std::string title;                   // empty: the game's folder or archive name
    // Also write into a folder that has other files and no page of ours.
    bool force = false;
};

// Writes the site; returns the title the page shows.
std::string WriteWebSite(const WebSiteOptions& options);

// The page for a title (escaped for HTML) and a canvas size.
std::string WebPage(std::string_view title, int width, int height);

}  // namespace Tarn::Pack
