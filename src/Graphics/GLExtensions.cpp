/*
 * Holds one process-wide table of OpenGL entry points and fills it from the driver.
 * LoadForCurrentContext reads the context's version string and passes major and minor to Load.
 * Load clears the table, asks Find for the core names when that version or the ARB extension
 * offers them, and otherwise for the EXT-suffixed names when that extension is reported. A call
 * that neither offers stays null. Get returns the table, so renderers must read it after a Load,
 * and each Load replaces what an earlier one found.
 */
#include "GLExtensions.h"

#include "GLContext.h"

#include <cstdlib>

namespace Tarn::GLExtensions {

namespace {

// The table Get hands out; Load resets it first, so calls found for an earlier context never
// survive a load that claims less.
Functions functions;

// The one place that asks the platform for an entry point.
template <typename Pointer>
Pointer Find(const char* name)
{
    return reinterpret_cast<Pointer>(FindGLFunction(name));
}

}  // namespace

void LoadForCurrentContext(const ExtensionTest& hasExtension)
{
    // "4.5 (Compatibility Profile) Mesa 22.3.6" is 4.5; 1.1 when unknown.
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // A null version string leaves 1.1, the least OpenGL guarantees.
    long major = 1, minor = 1;
    if (version != nullptr) {
        char* end = nullptr;
        major = std::strtol(version, &end, 10);
        // strtol stops at the dot, so for "2.1" the minor is read from the digits after it: 2 and
        // 1. A major number with no dot after it gives minor 0.
        minor = *end == '.' ? std::strtol(end + 1, nullptr, 10) : 0;
    }
    Load(static_cast<int>(major), static_cast<int>(minor), hasExtension);
}

void Load(int major, int minor, const ExtensionTest& hasExtension)
{
    functions = Functions();
    // Any major above 1 counts, so 2.0 qualifies; 1.3 does not.
    const bool version14 = major > 1 || minor >= 4;
    // The ARB extension uses the core, unsuffixed names, so it shares the OpenGL 3.0 branch.
    if (major >= 3 || hasExtension("GL_ARB_framebuffer_object")) {
        functions.genFramebuffers = Find<PFNGLGENFRAMEBUFFERSPROC>("glGenFramebuffers");
        functions.deleteFramebuffers = Find<PFNGLDELETEFRAMEBUFFERSPROC>("glDeleteFramebuffers");
        functions.bindFramebuffer = Find<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer");
        functions.framebufferTexture2D = Find<PFNGLFRAMEBUFFERTEXTURE2DPROC>("glFramebufferTexture2D");
        functions.checkFramebufferStatus = Find<PFNGLCHECKFRAMEBUFFERSTATUSPROC>("glCheckFramebufferStatus");
    } else if (hasExtension("GL_EXT_framebuffer_object")) {
        functions.genFramebuffers = Find<PFNGLGENFRAMEBUFFERSPROC>("glGenFramebuffersEXT");
        functions.deleteFramebuffers = Find<PFNGLDELETEFRAMEBUFFERSPROC>("glDeleteFramebuffersEXT");
        functions.bindFramebuffer = Find<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebufferEXT");
        functions.framebufferTexture2D = Find<PFNGLFRAMEBUFFERTEXTURE2DPROC>("glFramebufferTexture2DEXT");
        functions.checkFramebufferStatus = Find<PFNGLCHECKFRAMEBUFFERSTATUSPROC>("glCheckFramebufferStatusEXT");
    }
    if (version14)
        functions.blendEquation = Find<PFNGLBLENDEQUATIONPROC>("glBlendEquation");
    else if (hasExtension("GL_EXT_blend_subtract"))
        functions.blendEquation = Find<PFNGLBLENDEQUATIONPROC>("glBlendEquationEXT");
    if (version14)
        functions.blendFuncSeparate = Find<PFNGLBLENDFUNCSEPARATEPROC>("glBlendFuncSeparate");
    else if (hasExtension("GL_EXT_blend_func_separate"))
        functions.blendFuncSeparate = Find<PFNGLBLENDFUNCSEPARATEPROC>("glBlendFuncSeparateEXT");
}

const Functions& Get() { return functions; }

}  // namespace Tarn::GLExtensions
