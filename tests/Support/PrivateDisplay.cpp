#include "Support/PrivateDisplay.h"

#include "Support/TarnProcess.h"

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

std::string PrivateDisplay::XDoTool(const std::vector<std::string>& arguments) const
{
    const TarnResult result = RunProgram("/usr/bin/xdotool", arguments, ".", {{"DISPLAY", name}});
    return result.exitCode == 0 ? result.out : "";
}
