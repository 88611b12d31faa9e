#include "Support/PrivateDisplay.h"

#include "Support/TarnProcess.h"

#include <sstream>

// Last: its macros (Window, None, Bool, ...) would clash with other headers.
#include <X11/Xlib.h>

PrivateDisplay::PrivateDisplay()
{
    // -displayfd picks a free display number and writes it, with a newline,
    // once the server accepts connections.
    server =
        std::make_unique<LiveProcess>("/usr/bin/Xvfb", std::vector<std::string>{"-displayfd", "1", "-screen", "0",
                                                                                "1024x768x24", "-nolisten", "tcp"});
    if (!server->WaitForOutput([](const std::string& out) { return out.find('\n') != std::string::npos; },
                               std::chrono::seconds(30)))
        return;
    const std::string out = server->Out();
    name = ":" + out.substr(0, out.find('\n'));
}

std::optional<std::string> PrivateDisplay::XDoTool(const std::vector<std::string>& arguments) const
{
    const TarnResult result = RunProgram("/usr/bin/xdotool", arguments, ".", {{"DISPLAY", name}});
    if (result.exitCode != 0) return std::nullopt;
    return result.out;
}

std::string PrivateDisplay::FindWindow(const std::string& windowName) const
{
    // Only a mapped window can take the focus: a window found before it is
    // mapped would make focusing it fail.
    const std::optional<std::string> found = XDoTool({"search", "--sync", "--onlyvisible", "--name", windowName});
    if (!found) return "";
    std::istringstream ids(*found);
    std::string first, second;
    ids >> first >> second;
    return second.empty() ? first : "";
}

bool PrivateDisplay::CloseWindow(const std::string& window) const
{
    ::Display* display = XOpenDisplay(name.c_str());
    if (display == nullptr) return false;
    const ::Window id = std::stoul(window);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = id;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(display, id, False, NoEventMask, &event) != 0;
    XSync(display, False);
    XCloseDisplay(display);
    return sent;
}
