#include "InputEventText.h"

#include "KeyCodes.h"

#include <array>
#include <charconv>
#include <cmath>
#include <sstream>
#include <system_error>
#include <vector>

namespace Tarn::InputEventText {

namespace {

using sf::Event;

constexpr std::array<std::string_view, Event::Count> kindNames = {
    "closed",
    "resized",
    "focus-lost",
    "focus-gained",
    "text",
    "key-pressed",
    "key-released",
    "wheel-moved",
    "wheel-scrolled",
    "mouse-pressed",
    "mouse-released",
    "mouse-moved",
    "mouse-entered",
    "mouse-left",
    "joystick-pressed",
    "joystick-released",
    "joystick-moved",
    "joystick-connected",
    "joystick-disconnected",
    "touch-began",
    "touch-moved",
    "touch-ended",
    "sensor-changed",
};
constexpr std::array<std::string_view, sf::Mouse::ButtonCount> buttonNames = {"left", "right", "middle", "x1", "x2"};
constexpr std::array<std::string_view, 2> wheelNames = {"vertical", "horizontal"};
constexpr std::array<std::string_view, sf::Joystick::AxisCount> axisNames = {"x", "y", "z",    "r",
                                                                             "u", "v", "povx", "povy"};
constexpr std::array<std::string_view, sf::Sensor::Count> sensorNames = {
    "accelerometer", "gyroscope", "magnetometer", "gravity", "user-acceleration", "orientation"};
// Modifier letters, in the order written: alt, control, shift, system.
constexpr std::string_view modifierLetters = "acsm";
constexpr unsigned lastCodePoint = 0x10FFFF;
constexpr unsigned largestWindowSide = 16384;

// Keys are written as their input codes (the values of Tarn.Keys); a key
// with no code as -1.
int KeyToCode(sf::Keyboard::Key key) { return KeyCodes::FromKey(key); }

bool CodeToKey(int code, sf::Keyboard::Key& key)
{
    using K = sf::Keyboard;
    if (code == KeyCodes::none)
        key = K::Unknown;
    else if (code >= 'a' && code <= 'z')
        key = static_cast<K::Key>(K::A + (code - 'a'));
    else if (code >= '0' && code <= '9')
        key = static_cast<K::Key>(K::Num0 + (code - '0'));
    else if (code >= KeyCodes::escape && code <= KeyCodes::pause)
        key = static_cast<K::Key>(K::Escape + (code - KeyCodes::escape));
    else
        return false;
    return true;
}

std::string FloatText(float value)
{
    // The shortest text that reads back as the same float.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// Writes the fields of a line, separated by single spaces.
class LineWriter {
public:
    explicit LineWriter(std::string_view kind) : line(kind) {}
    LineWriter& operator<<(std::string_view word)
    {
        (line += ' ') += word;
        return *this;
    }
    LineWriter& operator<<(long long number) { return *this << std::string_view(std::to_string(number)); }
    LineWriter& operator<<(float number) { return *this << std::string_view(FloatText(number)); }
    std::string line;
};

// Reads the fields of a line one by one, noting the first problem.
class LineReader {
public:
    explicit LineReader(std::string_view line)
    {
        std::size_t at = 0;
        while (at < line.size()) {
            const std::size_t start = line.find_first_not_of(" \t", at);
            if (start == std::string_view::npos) break;
            const std::size_t end = std::min(line.find_first_of(" \t", start), line.size());
            words.push_back(line.substr(start, end - start));
            at = end;
        }
    }

    std::string_view Kind() const { return words.empty() ? std::string_view() : words[0]; }

    template <typename T>
    T Number(const char* what, T low, T high)
    {
        const std::string_view word = Next(what);
        T value{};
        if (word.empty()) return value;
        const auto [stop, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        bool fits = error == std::errc() && stop == word.data() + word.size();
        if constexpr (std::is_floating_point_v<T>) fits = fits && std::isfinite(value);
        if (!fits || value < low || value > high)
            Fail(std::string(what) + " '" + std::string(word) + "' is out of range");
        return value;
    }

    int Int(const char* what) { return Number<int>(what, INT32_MIN, INT32_MAX); }
    float Float(const char* what) { return Number<float>(what, -1e30f, 1e30f); }

    // The index of the word in names.
    template <std::size_t N>
    int Name(const char* what, const std::array<std::string_view, N>& names)
    {
        const std::string_view word = Next(what);
        if (word.empty()) return 0;
        for (std::size_t i = 0; i < N; ++i)
            if (names[i] == word) return static_cast<int>(i);
        Fail("unknown " + std::string(what) + " '" + std::string(word) + "'");
        return 0;
    }

    std::string_view Next(const char* what)
    {
        if (next < words.size()) return words[next++];
        Fail(std::string("missing ") + what);
        return {};
    }

    bool Finish(std::string& problem)
    {
        if (this->problem.empty() && next < words.size())
            Fail("unexpected '" + std::string(words[next]) + "' at the end");
        problem = this->problem;
        return problem.empty();
    }

    void Fail(const std::string& text)
    {
        if (problem.empty()) problem = text;
    }

private:
    std::vector<std::string_view> words;
    std::size_t next = 1;
    std::string problem;
};

void ReadKey(LineReader& reader, Event::KeyEvent& key)
{
    const int code = reader.Number<int>("key code", -1, KeyCodes::pause);
    if (!CodeToKey(code, key.code)) reader.Fail("key code " + std::to_string(code) + " names no key");
    const std::string_view modifiers = reader.Next("modifiers");
    bool* flags[] = {&key.alt, &key.control, &key.shift, &key.system};
    for (bool* flag : flags) *flag = false;
    if (modifiers == "-") return;
    for (char letter : modifiers) {
        const std::size_t index = modifierLetters.find(letter);
        if (index == std::string_view::npos)
            reader.Fail("modifiers '" + std::string(modifiers) + "' are not '-' or letters of " +
                        std::string(modifierLetters));
        else
            *flags[index] = true;
    }
}

std::string Modifiers(const Event::KeyEvent& key)
{
    std::string letters;
    const bool flags[] = {key.alt, key.control, key.shift, key.system};
    for (std::size_t i = 0; i < 4; ++i)
        if (flags[i]) letters += modifierLetters[i];
    return letters.empty() ? "-" : letters;
}

}  // namespace

std::string Format(const sf::Event& event)
{
    if (event.type < 0 || event.type >= Event::Count) return "";
    LineWriter out(kindNames[event.type]);
    switch (event.type) {
    case Event::Resized:
        out << static_cast<long long>(event.size.width) << static_cast<long long>(event.size.height);
        break;
    case Event::TextEntered:
        out << static_cast<long long>(event.text.unicode);
        break;
    case Event::KeyPressed:
    case Event::KeyReleased:
        out << static_cast<long long>(KeyToCode(event.key.code)) << std::string_view(Modifiers(event.key));
        break;
    case Event::MouseWheelMoved:
        out << static_cast<long long>(event.mouseWheel.delta) << static_cast<long long>(event.mouseWheel.x)
            << static_cast<long long>(event.mouseWheel.y);
        break;
    case Event::MouseWheelScrolled:
        out << wheelNames[event.mouseWheelScroll.wheel == sf::Mouse::HorizontalWheel] << event.mouseWheelScroll.delta
            << static_cast<long long>(event.mouseWheelScroll.x) << static_cast<long long>(event.mouseWheelScroll.y);
        break;
    case Event::MouseButtonPressed:
    case Event::MouseButtonReleased:
        out << buttonNames.at(static_cast<std::size_t>(event.mouseButton.button))
            << static_cast<long long>(event.mouseButton.x) << static_cast<long long>(event.mouseButton.y);
        break;
    case Event::MouseMoved:
        out << static_cast<long long>(event.mouseMove.x) << static_cast<long long>(event.mouseMove.y);
        break;
    case Event::JoystickButtonPressed:
    case Event::JoystickButtonReleased:
        out << static_cast<long long>(event.joystickButton.joystickId)
            << static_cast<long long>(event.joystickButton.button);
        break;
    case Event::JoystickMoved:
        out << static_cast<long long>(event.joystickMove.joystickId)
            << axisNames.at(static_cast<std::size_t>(event.joystickMove.axis)) << event.joystickMove.position;
        break;
    case Event::JoystickConnected:
    case Event::JoystickDisconnected:
        out << static_cast<long long>(event.joystickConnect.joystickId);
        break;
    case Event::TouchBegan:
    case Event::TouchMoved:
    case Event::TouchEnded:
        out << static_cast<long long>(event.touch.finger) << static_cast<long long>(event.touch.x)
            << static_cast<long long>(event.touch.y);
        break;
    case Event::SensorChanged:
        out << sensorNames.at(static_cast<std::size_t>(event.sensor.type)) << event.sensor.x << event.sensor.y
            << event.sensor.z;
        break;
    default:  // no fields
        break;
    }
    return out.line;
}

bool Parse(std::string_view line, sf::Event& event, std::string& problem)
{
    LineReader in(line);
    event = Event();
    const std::string_view kind = in.Kind();
    std::size_t type = 0;
    while (type < kindNames.size() && kindNames[type] != kind) ++type;
    if (type == kindNames.size()) {
        problem = kind.empty() ? "no event" : "unknown event '" + std::string(kind) + "'";
        return false;
    }
    event.type = static_cast<Event::EventType>(type);
    constexpr unsigned joysticks = sf::Joystick::Count - 1;
    switch (event.type) {
    case Event::Resized:
        event.size.width = in.Number<unsigned>("width", 1, largestWindowSide);
        event.size.height = in.Number<unsigned>("height", 1, largestWindowSide);
        break;
    case Event::TextEntered:
        event.text.unicode = in.Number<sf::Uint32>("character", 0, lastCodePoint);
        break;
    case Event::KeyPressed:
    case Event::KeyReleased:
        ReadKey(in, event.key);
        break;
    case Event::MouseWheelMoved:
        event.mouseWheel.delta = in.Int("delta");
        event.mouseWheel.x = in.Int("x");
        event.mouseWheel.y = in.Int("y");
        break;
    case Event::MouseWheelScrolled:
        event.mouseWheelScroll.wheel = static_cast<sf::Mouse::Wheel>(in.Name("wheel", wheelNames));
        event.mouseWheelScroll.delta = in.Float("delta");
        event.mouseWheelScroll.x = in.Int("x");
        event.mouseWheelScroll.y = in.Int("y");
        break;
    case Event::MouseButtonPressed:
    case Event::MouseButtonReleased:
        event.mouseButton.button = static_cast<sf::Mouse::Button>(in.Name("button", buttonNames));
        event.mouseButton.x = in.Int("x");
        event.mouseButton.y = in.Int("y");
        break;
    case Event::MouseMoved:
        event.mouseMove.x = in.Int("x");
        event.mouseMove.y = in.Int("y");
        break;
    case Event::JoystickButtonPressed:
    case Event::JoystickButtonReleased:
        event.joystickButton.joystickId = in.Number<unsigned>("joystick", 0, joysticks);
        event.joystickButton.button = in.Number<unsigned>("button", 0, sf::Joystick::ButtonCount - 1);
        break;
    case Event::JoystickMoved:
        event.joystickMove.joystickId = in.Number<unsigned>("joystick", 0, joysticks);
        event.joystickMove.axis = static_cast<sf::Joystick::Axis>(in.Name("axis", axisNames));
        event.joystickMove.position = in.Number<float>("position", -100.0f, 100.0f);
        break;
    case Event::JoystickConnected:
    case Event::JoystickDisconnected:
        event.joystickConnect.joystickId = in.Number<unsigned>("joystick", 0, joysticks);
        break;
    case Event::TouchBegan:
    case Event::TouchMoved:
    case Event::TouchEnded:
        event.touch.finger = in.Number<unsigned>("finger", 0, 1000);
        event.touch.x = in.Int("x");
        event.touch.y = in.Int("y");
        break;
    case Event::SensorChanged:
        event.sensor.type = static_cast<sf::Sensor::Type>(in.Name("sensor", sensorNames));
        event.sensor.x = in.Float("x");
        event.sensor.y = in.Float("y");
        event.sensor.z = in.Float("z");
        break;
    default:  // no fields
        break;
    }
    return in.Finish(problem);
}

}  // namespace Tarn::InputEventText
