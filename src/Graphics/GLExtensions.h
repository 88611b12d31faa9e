#pragma once
// The OpenGL calls beyond version 1.1 that drawing into images and the blend
// modes use, looked up in the driver: framebuffer objects (OpenGL 3.0, or
// the ARB or EXT extension, whose constants are the same), the blend
// equation and separate blend factors for alpha (OpenGL 1.4, or their EXT
// extensions). A call the driver lacks stays null. For the renderers' .cpp
// files only: the module's public headers hold no OpenGL type.

#include <GL/gl.h>
#include <GL/glext.h>

#include <functional>

namespace Tarn::GLExtensions {

struct Functions {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DPROC framebufferTexture2D = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
    PFNGLBLENDEQUATIONPROC blendEquation = nullptr;
    PFNGLBLENDFUNCSEPARATEPROC blendFuncSeparate = nullptr;

    bool HasFramebuffers() const
    {
        return genFramebuffers != nullptr && deleteFramebuffers != nullptr && bindFramebuffer != nullptr &&
               framebufferTexture2D != nullptr && checkFramebufferStatus != nullptr;
    }
};

using ExtensionTest = std::function<bool(const char*)>;

// Looks up the calls that OpenGL major.minor, or the extensions that
// hasExtension names, offer (a driver's context may claim less than it has:
// tests pretend to be OpenGL 1.1 this way).
void Load(int major, int minor, const ExtensionTest& hasExtension);
// Load for the current context's version and extensions. Every context of
// one display has the same driver, so the calls found serve them all.
void LoadForCurrentContext(const ExtensionTest& hasExtension);
const Functions& Get();

}  // namespace Tarn::GLExtensions
