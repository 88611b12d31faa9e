#pragma once
// Where the input module's events come from: the window, or a recording
// played back frame by frame (`--replay`); with `--record`, everything the
// game receives is also written down. The game loop pumps it once per frame.

#include "IEventHandler.h"
#include "InputRecording.h"
#include "RunOptions.h"

#include <cstddef>
#include <memory>
#include <string>

namespace Tarn {

class Window;

// Reads the replay file into options.replay, and makes the recording's path
// absolute (the game may run in another folder) after checking it can be
// written. False, with the reason in problem, when either file cannot be used.
bool OpenInputFiles(RunOptions& options, std::string& problem);

class InputChannel final : public IEventHandler {
public:
    // input: where the events go. Opens the recording file of the options.
    InputChannel(IEventHandler& input, const RunOptions& options);

    // The event pump of one frame (counted from 1): the window's events, or
    // the frame's recorded ones instead, go to the input module; closing and
    // resizing still act on the window. Returns the frame time, as
    // Window::ProcessEvents does. Error screens pump with toInput false:
    // input events are dropped (and not recorded), while closing and
    // resizing are recorded and replayed as in the game.
    float Pump(Window& window, int frame, bool toInput = true);

    // After the last frame: ends the recording, and says on std::cerr what
    // of a replay was left unplayed.
    void Finish(int framesRun);

    // Events from the window.
    void OnEvent(const sf::Event& event) override;

private:
    void Deliver(const sf::Event& event);
    // A replayed event for the window itself (closed, resized).
    void ApplyToWindow(Window& window, const sf::Event& event);
    void RecordWindowChanges(const Window& window, bool wasOpen, int width, int height);
    void ReportReplayEnd(int frame);

    IEventHandler& input;
    std::string recordFile;
    std::unique_ptr<InputRecorder> recorder;
    std::string replayFile;
    std::shared_ptr<const InputRecording> replay;
    std::size_t nextReplayed = 0;
    bool delivering = true;  // input events reach the input module in this pump
    bool replayEndReported = false;
    int frame = 0;
};

}  // namespace Tarn
