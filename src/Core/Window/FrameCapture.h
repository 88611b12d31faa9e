#pragma once
// Keeps a copy of the last presented frame so that it can be written as a
// PNG when the program ends (--screenshot).

#include <string>
#include <vector>

namespace Tarn {

class FrameCapture {
public:
    // Reads the colours of the back buffer, whose real size is given (not
    // the size a script asked for), before it is presented.
    void ReadBackBuffer(int width, int height);
    // Writes the last frame read as a PNG. The target must be a regular file
    // or a new path: a folder, a link or a special file there is left alone.
    // The PNG is written to a new file beside the target and renamed over
    // it, so the target is never half-written. False with the reason in
    // problem when nothing was written.
    bool Save(const std::string& path, std::string& problem) const;

private:
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;  // RGB rows, bottom row first
};

}  // namespace Tarn
