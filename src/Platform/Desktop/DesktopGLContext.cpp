// The desktop's OpenGL contexts are SFML's: every window's context shares
// with one hidden context, which SFML frees, and every object with it, when
// the last of its resources (windows, contexts, leases) is gone.

#include "GLContext.h"

#include <SFML/Window/Context.hpp>
#include <SFML/Window/GlResource.hpp>

namespace Tarn {

struct GLObjectsLease::State : sf::GlResource {};

GLObjectsLease::GLObjectsLease() : state(std::make_unique<State>()) {}

GLObjectsLease::~GLObjectsLease() = default;

struct GLContextScope::State {
    sf::Context context;
};

GLContextScope::GLContextScope() : state(std::make_unique<State>()) {}

GLContextScope::~GLContextScope() = default;

GLFunction FindGLFunction(const char* name) { return sf::Context::getFunction(name); }

}  // namespace Tarn
