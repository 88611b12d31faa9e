#pragma once
// The OpenGL contexts behind the windows, as far as objects that outlive a
// window need them. Every window's context shares its objects (textures)
// with the others.

#include <memory>

namespace Tarn {

// While one lives, the OpenGL objects made in any window stay valid when
// every window is gone, so that the next window draws with them: for objects
// kept for the whole process (the built-in fonts).
class GLObjectsLease {
public:
    GLObjectsLease();
    ~GLObjectsLease();
    GLObjectsLease(const GLObjectsLease&) = delete;
    GLObjectsLease& operator=(const GLObjectsLease&) = delete;

private:
    struct State;
    std::unique_ptr<State> state;
};

// A context current on this thread while it lives, sharing the windows'
// objects: OpenGL objects can be freed with it after their window closed.
class GLContextScope {
public:
    GLContextScope();
    ~GLContextScope();
    GLContextScope(const GLContextScope&) = delete;
    GLContextScope& operator=(const GLContextScope&) = delete;

private:
    struct State;
    std::unique_ptr<State> state;
};

// The address of an OpenGL call beyond version 1.1 in the current context's
// driver, null when the driver lacks it.
using GLFunction = void (*)();
GLFunction FindGLFunction(const char* name);

}  // namespace Tarn
