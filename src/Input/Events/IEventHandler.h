#pragma once
// Receives the window events the window itself does not consume
// (everything except Closed and Resized).

namespace sf {
class Event;
}

namespace Tarn {

class IEventHandler {
public:
    virtual void OnEvent(const sf::Event& event) = 0;

protected:
    // Handlers are never deleted through this interface.
    ~IEventHandler() = default;
};

}  // namespace Tarn
