#pragma once
// Keeps a copy of the last presented frame so that it can be written as a
// PNG when the program ends (--screenshot).

#include <string>
#include <vector>

namespace Tarn {

class FrameCapture {
public:
    // Reads the back buffer's colours before it is presented.
    void ReadBackBuffer(int width, int height);
    // False when no frame was read or the file cannot be written; the file
    // is written beside the destination and renamed, never half-written.
    bool Save(const std::string& path) const;

private:
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;  // RGB rows, bottom row first
};

}  // namespace Tarn
