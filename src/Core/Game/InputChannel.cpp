#include "InputChannel.h"

#include "Exceptions.h"
#include "Window.h"

#include <filesystem>
#include <iostream>
#include <system_error>

namespace Tarn {

bool OpenInputFiles(RunOptions& options, std::string& problem)
{
    if (!options.replayFile.empty()) {
        auto replay = std::make_shared<InputRecording>();
        std::string wrong;
        if (!replay->Load(options.replayFile, wrong)) {
            problem = "cannot replay " + options.replayFile + ": " + wrong;
            return false;
        }
        options.replay = std::move(replay);
    }
    if (!options.recordFile.empty()) {
        InputRecorder probe;
        std::string wrong;
        if (!probe.Open(options.recordFile, wrong)) {
            problem = "cannot record into " + options.recordFile + ": " + wrong;
            return false;
        }
        std::error_code error;
        options.recordFile = std::filesystem::absolute(options.recordFile, error).string();
    }
    return true;
}

InputChannel::InputChannel(IEventHandler& input, const RunOptions& options)
    : input(input), recordFile(options.recordFile), replayFile(options.replayFile), replay(options.replay)
{
    if (recordFile.empty()) return;
    recorder = std::make_unique<InputRecorder>();
    std::string problem;
    if (!recorder->Open(recordFile, problem))
        throw TarnException("cannot record into " + recordFile + ": " + problem, "Core/Game", __LINE__);
}

float InputChannel::Pump(Window& window, int frameNumber, bool toInput)
{
    frame = frameNumber;
    delivering = toInput;
    const bool wasOpen = window.IsOpen();
    const int width = window.GetWidth();
    const int height = window.GetHeight();
    const float seconds = window.ProcessEvents(this);
    if (replay) {
        const auto& entries = replay->entries;
        for (; nextReplayed < entries.size() && entries[nextReplayed].frame <= frame; ++nextReplayed) {
            const sf::Event& event = entries[nextReplayed].event;
            if (event.type == sf::Event::Closed || event.type == sf::Event::Resized)
                ApplyToWindow(window, event);
            else
                Deliver(event);
        }
        ReportReplayEnd(frame);
    }
    RecordWindowChanges(window, wasOpen, width, height);
    if (recorder) recorder->EndFrame();
    return seconds;
}

void InputChannel::OnEvent(const sf::Event& event)
{
    // While replaying, the window's own input is not the game's.
    if (!replay) Deliver(event);
}

void InputChannel::Deliver(const sf::Event& event)
{
    if (!delivering) return;
    if (recorder) recorder->Write(frame, event);
    input.OnEvent(event);
}

void InputChannel::ApplyToWindow(Window& window, const sf::Event& event)
{
    if (event.type == sf::Event::Closed)
        window.RequestClose();
    else
        window.Resize(static_cast<int>(event.size.width), static_cast<int>(event.size.height));
}

void InputChannel::RecordWindowChanges(const Window& window, bool wasOpen, int width, int height)
{
    // The window handles these two itself; they are recorded so that a
    // replay closes and sizes its window in the same frames.
    if (!recorder) return;
    if (window.GetWidth() != width || window.GetHeight() != height) {
        sf::Event resized{};
        resized.type = sf::Event::Resized;
        resized.size = {static_cast<unsigned>(window.GetWidth()), static_cast<unsigned>(window.GetHeight())};
        recorder->Write(frame, resized);
    }
    if (wasOpen && !window.IsOpen()) {
        sf::Event closed{};
        closed.type = sf::Event::Closed;
        recorder->Write(frame, closed);
    }
}

void InputChannel::ReportReplayEnd(int frameNumber)
{
    if (replayEndReported || replay->endFrame < 0 || frameNumber <= replay->endFrame) return;
    replayEndReported = true;
    std::cerr << "tarn: the replay " << replayFile << " ends at frame " << replay->endFrame << "; frame " << frameNumber
              << " and later get no input" << std::endl;
}

void InputChannel::Finish(int framesRun)
{
    if (recorder && !recorder->Finish(framesRun))
        std::cerr << "tarn: the recording " << recordFile << " could not be written completely" << std::endl;
    if (replay && nextReplayed < replay->entries.size())
        std::cerr << "tarn: the game ended at frame " << framesRun << " before the replay " << replayFile
                  << " was played out: " << replay->entries.size() - nextReplayed << " events from frame "
                  << replay->entries[nextReplayed].frame << " on were not played" << std::endl;
}

}  // namespace Tarn
