#pragma once
// An X server of the test's own (Xvfb, 1024 x 768, no window manager), so
// that synthetic input reaches only the windows the test opens, whatever
// other tests run on the shared display at the same time.

#include "Support/LiveProcess.h"

#include <memory>
#include <string>

class PrivateDisplay {
public:
    // Starts the server and waits until it accepts clients; Name() is empty
    // when it could not be started.
    PrivateDisplay();

    // ":N", for the DISPLAY variable.
    const std::string& Name() const { return name; }

    // Runs xdotool on this display; its standard output, or "" when it failed.
    std::string XDoTool(const std::vector<std::string>& arguments) const;

private:
    std::unique_ptr<LiveProcess> server;
    std::string name;
};
