#pragma once
// Receives window events: the input module, and what stands between it and
// the window (the game's input channel).

#include "InputEvent.h"

namespace Tarn {

class IEventHandler {
public:
    virtual void OnEvent(const InputEvent& event) = 0;

protected:
    // Handlers are never deleted through this interface.
    ~IEventHandler() = default;
};

}  // namespace Tarn
