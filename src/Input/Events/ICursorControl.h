#pragma once
// What a script may do to the pointer over the game's window: the input
// module asks, the window does it (Core/Window), through its platform.

namespace Tarn {

class ICursorControl {
public:
    virtual void SetCursorVisible(bool visible) = 0;
    // Relative mouse: the cursor is hidden and held in the window, and its
    // moves arrive as MouseMotion events instead of positions.
    virtual void SetRelativeMouse(bool enabled) = 0;

protected:
    // Never deleted through this interface.
    ~ICursorControl() = default;
};

}  // namespace Tarn
