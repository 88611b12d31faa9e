#pragma once
// The engine's two exception types. TarnException is raised by engine code
// (it carries the raising source module and line for debugging);
// RuntimeException carries the text of a failed script call up to the game
// loop, which shows it instead of ending the program.

#include <exception>
#include <string>
#include <utility>

namespace Tarn {

class TarnException : public std::exception {
public:
    TarnException(std::string message, std::string file, int line)
        : message(std::move(message)), file(std::move(file)), line(line)
    {
    }

    const char* what() const noexcept override { return message.c_str(); }
    const std::string& GetFile() const { return file; }
    int GetLine() const { return line; }

private:
    std::string message;
    std::string file;
    int line;
};

class RuntimeException : public std::exception {
public:
    explicit RuntimeException(std::string message) : message(std::move(message)) {}

    const char* what() const noexcept override { return message.c_str(); }

private:
    std::string message;
};

}  // namespace Tarn
