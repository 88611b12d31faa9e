#pragma once
// An X server of the test's own (Xvfb, 1024 x 768, no window manager), so
// that synthetic input reaches only the windows the test opens, whatever
// other tests run on the shared display at the same time.

#include "Support/LiveProcess.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class PrivateDisplay {
public:
    // Starts the server and waits until it accepts clients; Name() is empty
    // when it could not be started.
    PrivateDisplay();

    // ":N", for the DISPLAY variable.
    const std::string& Name() const { return name; }

    // Runs xdotool on this display; its standard output, or nothing when it
    // failed (a window it names is gone, or a --sync wait ran out).
    std::optional<std::string> XDoTool(const std::vector<std::string>& arguments) const;

    // The id of the one visible window whose name matches the regular
    // expression, waiting until there is one; "" when none came, or several.
    std::string FindWindow(const std::string& name) const;

    // Asks the window to close, as a window manager's close button does
    // (WM_DELETE_WINDOW): the program ends the way a user ends it. False when
    // the message could not be sent.
    bool CloseWindow(const std::string& window) const;

private:
    std::unique_ptr<LiveProcess> server;
    std::string name;
};
