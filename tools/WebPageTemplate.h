#pragma once
// The page of a site tarn-pack web writes: tools/web/index.html, compiled in
// at build time by cmake/EmbedWebPage.cmake. {{TITLE}}, {{WIDTH}} and
// {{HEIGHT}} stand for the game's title and the canvas size.

namespace Tarn::Pack {

extern const char webPageTemplate[];

}  // namespace Tarn::Pack
