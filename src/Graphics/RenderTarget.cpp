/*
 * Switches drawing between the window and a texture attached to a single framebuffer object. The
 * object is made on the first UseTexture and reused for later textures. It is deleted by
 * UseWindow, by a refused texture or by the destructor. Each switch resets the viewport and
 * projection to one unit per pixel. intoTexture records the current target so SetScissor counts
 * rows from the correct end.
 */
#include "RenderTarget.h"

#include "GLExtensions.h"
#include "Saturate.h"
#include "Texture.h"

namespace Tarn {

RenderTarget::~RenderTarget()
{
    if (framebuffer != 0) GLExtensions::Get().deleteFramebuffers(1, &framebuffer);
}

bool RenderTarget::Available() { return GLExtensions::Get().HasFramebuffers(); }

void RenderTarget::UseArea(int width, int height, bool rowsTopFirst)
{
    glViewport(0, 0, width, height);
    // For a texture the projection puts y = 0 at the bottom, which is the framebuffer's first row
    // and so the picture's top row. The window gets the usual top-down ortho.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The window's top row is the last of its framebuffer; a texture's is the first.
    if (rowsTopFirst)
        glOrtho(0, width, 0, height, -1, 1);
    else
        glOrtho(0, width, height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

bool RenderTarget::UseTexture(const Texture& texture)
{
    if (!Available()) return false;
    const GLExtensions::Functions& gl = GLExtensions::Get();
    // Made once, then only reattached to each new texture.
    if (framebuffer == 0) gl.genFramebuffers(1, &framebuffer);
    gl.bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.GetName(), 0);
    // On refusal the default framebuffer is bound again and the object deleted, so drawing goes to
    // the window.
    if (gl.checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.deleteFramebuffers(1, &framebuffer);
        framebuffer = 0;
        intoTexture = false;
        return false;
    }
    intoTexture = true;
    UseArea(texture.GetWidth(), texture.GetHeight(), true);
    return true;
}

void RenderTarget::UseWindow(int width, int height)
{
    if (framebuffer != 0) {
        const GLExtensions::Functions& gl = GLExtensions::Get();
        gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.deleteFramebuffers(1, &framebuffer);
        framebuffer = 0;
    }
    intoTexture = false;
    // The window's projection is rebuilt with y down from its top row.
    UseArea(width, height, false);
}

void RenderTarget::SetScissor(const Rect* area, int windowHeight)
{
    if (area == nullptr) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    // The scissor counts rows from the framebuffer's first: the window's bottom row, an image's top row.
    const int bottom = intoTexture ? area->y : ClampToInt(std::int64_t(windowHeight) - area->y - area->height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(area->x, bottom, area->width, area->height);
}

}  // namespace Tarn
