#pragma once
// Where the game's events come from: the window, or a recording played back
// frame by frame (`--replay`); with `--record`, everything the game receives
// is also written down. Live and replayed events take one path to the game
// and the recorder, closing and resizing included. The game loop pumps it
// once per frame.

#include "IEventHandler.h"
#include "InputRecording.h"
#include "RunOptions.h"

#include <cstddef>
#include <memory>
#include <string>

namespace Tarn {

class Window;

class InputChannel final : public IEventHandler {
public:
    // game: where the events go. Opens the recording file of the options.
    InputChannel(IEventHandler& game, const RunOptions& options);

    // The event pump of one frame (counted from 1): the window's events go
    // to the game, or while replaying the frame's recorded ones instead; the
    // window's own closing and resizing go to it in both cases (they did
    // happen), and a replayed one acts on the window as well. Returns the
    // frame time, as Window::ProcessEvents does. Error screens pump with
    // toGame false: input events are dropped (and not recorded), while
    // closing and resizing are recorded and replayed as in the game.
    float Pump(Window& window, int frame, bool toGame = true);

    // Whether the key went down in the last pump while input was dropped (a
    // screen's own keys).
    bool ScreenKeyPressed(int key) const { return key == screenKey; }

    // After the last frame: ends the recording, and says on std::cerr what
    // of a replay was left unplayed.
    void Finish(int framesRun);

    // Events from the window.
    void OnEvent(const InputEvent& event) override;

private:
    // The one way to the game: recorded, then handed on.
    void Deliver(const InputEvent& event);
    // A replayed close or resize, done to the window as the user did it then.
    static void ApplyToWindow(Window& window, const InputEvent& event);
    void ReportReplayEnd(int frame);

    IEventHandler& game;
    std::string recordFile;
    std::unique_ptr<InputRecorder> recorder;
    std::string replayFile;
    std::shared_ptr<const InputRecording> replay;
    std::size_t nextReplayed = 0;
    bool toGame = true;  // input events reach the game in this pump
    bool replayEndReported = false;
    int screenKey = -1;  // the last key pressed in a pump that dropped input
    int frame = 0;
};

}  // namespace Tarn
