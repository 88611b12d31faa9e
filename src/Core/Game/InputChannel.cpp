/*
 * Sends every event, live or replayed, through Deliver to the game and the recorder. Each Pump
 * first lets the window hand its events to OnEvent, then plays the replay's entries due by this
 * frame, then closes the recorder's frame. While replaying, live input is ignored but live closing
 * and resizing still pass. Finish, after the last frame, reports a recording not fully written and
 * replay events left over.
 */
#include "InputChannel.h"

#include "Exceptions.h"
#include "Window.h"

#include <iostream>

namespace Tarn {

InputChannel::InputChannel(IEventHandler& game, const RunOptions& options)
    : game(game), recordFile(options.recordFile), replayFile(options.replayFile), replay(options.replay)
{
    // A recording ends with its end line; one without was cut short (the
    // recording program killed), or written by hand.
    if (replay && replay->endFrame < 0)
        std::cerr << "tarn: the replay " << replayFile
                  << " has no end line (was the recording cut short?): its events are played, and the game goes on "
                     "after the last one"
                  << std::endl;
    // Without a record file there is no recorder; a file that cannot be opened stops construction
    // with an exception.
    if (recordFile.empty()) return;
    recorder = std::make_unique<InputRecorder>();
    std::string problem;
    if (!recorder->Open(recordFile, problem))
        throw TarnException("cannot record into " + recordFile + ": " + problem, "Core/Game", __LINE__);
}

float InputChannel::Pump(Window& window, int frameNumber, bool toGameThisFrame)
{
    frame = frameNumber;
    toGame = toGameThisFrame;
    // Reset each pump, so ScreenKeyPressed only sees keys of this pump.
    screenKey = -1;
    const float seconds = window.ProcessEvents(this);
    if (replay) {
        const auto& entries = replay->entries;
        // Plays every entry whose frame has come: with entries at frames 3, 3 and 5, frame 3 plays
        // two, frame 4 none, frame 5 the third.
        for (; nextReplayed < entries.size() && entries[nextReplayed].frame <= frame; ++nextReplayed) {
            const InputEvent& event = entries[nextReplayed].event;
            if (IsWindowChange(event)) ApplyToWindow(window, event);
            Deliver(event);
        }
        ReportReplayEnd(frame);
    }
    // After both live and replayed events, so all of them are written under this frame.
    if (recorder) recorder->EndFrame();
    return seconds;
}

void InputChannel::OnEvent(const InputEvent& event)
{
    // While replaying, the window's own input is not the game's.
    if (!replay || IsWindowChange(event)) Deliver(event);
}

void InputChannel::Deliver(const InputEvent& event)
{
    // With input dropped only the last key pressed is kept; closing and resizing still reach the
    // game and the recorder.
    if (!toGame && !IsWindowChange(event)) {
        if (event.kind == InputEventKind::KeyPressed) screenKey = event.key;
        return;
    }
    if (recorder) recorder->Write(frame, event);
    game.OnEvent(event);
}

void InputChannel::ApplyToWindow(Window& window, const InputEvent& event)
{
    if (event.kind == InputEventKind::Closed)
        window.RequestClose();
    else
        window.Resize(event.width, event.height);
}

void InputChannel::ReportReplayEnd(int frameNumber)
{
    // Said once; a replay without an end line (endFrame below 0) never says it. With endFrame 100,
    // the pump of frame 101 reports.
    if (replayEndReported || replay->endFrame < 0 || frameNumber <= replay->endFrame) return;
    replayEndReported = true;
    std::cerr << "tarn: the replay " << replayFile << " ends at frame " << replay->endFrame << "; frame " << frameNumber
              << " and later get no input" << std::endl;
}

void InputChannel::Finish(int framesRun)
{
    if (recorder && !recorder->Finish(framesRun))
        std::cerr << "tarn: the recording " << recordFile << " could not be written completely" << std::endl;
    // With 10 entries and 7 played, 3 events are reported, starting at entry 7's frame.
    if (replay && nextReplayed < replay->entries.size())
        std::cerr << "tarn: the game ended at frame " << framesRun << " before the replay " << replayFile
                  << " was played out: " << replay->entries.size() - nextReplayed << " events from frame "
                  << replay->entries[nextReplayed].frame << " on were not played" << std::endl;
}

}  // namespace Tarn
