// N moving 16 x 16 sprites of one texture per frame, in the browser, drawn
// one of two ways so that the web engine's renderer can be chosen by
// measurement:
//  - legacy: OpenGL 1.1 client arrays and glDrawArrays(GL_QUADS) as the
//    engine's renderers draw, through Emscripten's legacy GL emulation;
//  - direct: a WebGL 1 / GLES 2 shader, one vertex buffer refilled per frame
//    and one glDrawElements.
// The scene is bench/frames' "plain" one. Arguments: count frames warmup.
// Prints "fps F" after the measured animation frames and stops.

#include <GLFW/glfw3.h>
#include <emscripten.h>

#ifdef TARN_BENCH_LEGACY_GL
#include <GL/gl.h>
#else
#include <GLES2/gl2.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

int count = 1000;
int frames = 300;
int warmup = 60;
int frame = 0;
double started = 0;

// The engine's vertex (20 bytes): position, texture coordinates, colour.
// The engine writes positions as GLint; under the emulation such a vertex
// array draws nothing (WebGL 1 has no integer attributes: "An enabled vertex
// array has no buffer"), so both variants give floats.
#ifndef TARN_BENCH_LEGACY_GL
GLuint buffer = 0;
#endif
struct Vertex {
    GLfloat x, y;
    GLfloat u, v;
    GLubyte r, g, b, a;
};
std::vector<Vertex> vertices;

void FillVertices()
{
    vertices.clear();
    for (int i = 1; i <= count; ++i) {
        const auto x = static_cast<GLfloat>((i * 37 + frame) % 784);
        const auto y = static_cast<GLfloat>((i * 53) % 584);
        const auto far = static_cast<GLfloat>(16);
        vertices.push_back({x, y, 0, 0, 255, 255, 255, 255});
        vertices.push_back({x + far, y, 1, 0, 255, 255, 255, 255});
        vertices.push_back({x + far, y + far, 1, 1, 255, 255, 255, 255});
        vertices.push_back({x, y + far, 0, 1, 255, 255, 255, 255});
    }
}

void Draw()
{
    glClear(GL_COLOR_BUFFER_BIT);
    FillVertices();
#ifdef TARN_BENCH_LEGACY_GL
    const auto* base = reinterpret_cast<const char*>(vertices.data());
    glVertexPointer(2, GL_FLOAT, sizeof(Vertex), base);
    glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), base + 8);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), base + 16);
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(vertices.size()));
#else
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, count * 6, GL_UNSIGNED_SHORT, nullptr);
#endif
}

// The clock starts and stops only once the GPU has finished what was
// submitted (glFinish), so frames queued but not yet drawn do not count.
void Frame()
{
    ++frame;
    if (frame == warmup) {
        glFinish();
        started = emscripten_get_now();
    }
    if (frame == warmup + frames) {
        glFinish();
        std::printf("fps %.2f\n", frames * 1000.0 / (emscripten_get_now() - started));
        emscripten_cancel_main_loop();
        return;
    }
    Draw();
}

GLuint MakeTexture()
{
    std::vector<std::uint8_t> pixels(16 * 16 * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = 255;
        pixels[i + 1] = 128;
        pixels[i + 2] = 0;
        pixels[i + 3] = 255;
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return texture;
}

#ifdef TARN_BENCH_LEGACY_GL
void SetUp()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 800, 600, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
}
#else
GLuint Compile(GLenum kind, const char* source)
{
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

void SetUp()
{
    const GLuint program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER, R"(
attribute vec2 position; attribute vec2 uv; attribute vec4 colour;
varying vec2 texel; varying vec4 tint;
void main() {
  texel = uv; tint = colour;
  gl_Position = vec4(position.x / 400.0 - 1.0, 1.0 - position.y / 300.0, 0.0, 1.0);
})"));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER, R"(
precision mediump float; uniform sampler2D image; varying vec2 texel; varying vec4 tint;
void main() { gl_FragColor = texture2D(image, texel) * tint; })"));
    glBindAttribLocation(program, 0, "position");
    glBindAttribLocation(program, 1, "uv");
    glBindAttribLocation(program, 2, "colour");
    glLinkProgram(program);
    glUseProgram(program);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(8));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(16));
    for (GLuint attribute = 0; attribute < 3; ++attribute) glEnableVertexAttribArray(attribute);
    std::vector<GLushort> indices;
    for (int quad = 0; quad < count; ++quad) {
        const auto first = static_cast<GLushort>(quad * 4);
        for (const int corner : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<GLushort>(first + corner));
    }
    GLuint indexBuffer = 0;
    glGenBuffers(1, &indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}
#endif

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 3) {
        count = std::atoi(argv[1]);
        frames = std::atoi(argv[2]);
        warmup = std::atoi(argv[3]);
    }
    // Sixteen-bit indices reach 16,383 quads.
    if (count < 1 || count > 16383 || frames < 1 || warmup < 1) {
        std::printf("error: count 1..16383, frames and warmup at least 1\n");
        return 1;
    }
    if (!glfwInit()) return 1;
    GLFWwindow* window = glfwCreateWindow(800, 600, "sprites", nullptr, nullptr);
    if (window == nullptr) return 1;
    glfwMakeContextCurrent(window);
    glViewport(0, 0, 800, 600);
    glClearColor(0, 0, 0, 1);
    MakeTexture();
    SetUp();
    emscripten_set_main_loop(Frame, 0, 0);
    return 0;
}
