#include "Gamepads.h"
#include "BuiltInMappings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using namespace Tarn::Pads;

// Devices by slot, as a test lays them out.
class FakeJoysticks final : public IJoystickSource {
public:
    bool Describe(int slot, DeviceDescription& description) override
    {
        ++asked;
        const auto found = devices.find(slot);
        if (found == devices.end()) return false;
        description = found->second;
        return true;
    }

    std::map<int, DeviceDescription> devices;
    int asked = 0;
};

DeviceDescription Device(std::string name, std::uint16_t vendor, std::uint16_t product)
{
    return {{std::move(name), vendor, product}, std::bitset<rawAxisCount>{0xFF}};
}

// GUIDs as the format builds them from a bus, vendor and product id (and a version).
const std::string builtIn = "03000000aa0b0000bb0c000011010000,Ids Pad,a:b3,platform:Linux,\n"
                            "05000000aa0b0000bb0c000000000000,Ids Pad over Bluetooth,a:b4,platform:Linux,\n"
                            "03000000000000000000000000000000,Named Pad,a:b5,platform:Linux,\n"
                            // A device without ids: its GUID holds the first twelve bytes of its name.
                            "0500000041424344454647484950515a,Letters,a:b6,platform:Linux,\n";

// Which raw button makes a pad's south button go down.
int SouthButton(Gamepads& pads, int slot)
{
    for (int button = 0; button < rawButtonCount; ++button) {
        pads.BeginFrame();
        pads.ButtonChanged(slot, button, true);
        const bool down = pads.Find(slot)->IsDown(Button::South);
        pads.ButtonChanged(slot, button, false);
        if (down) return button;
    }
    return -1;
}

TEST(GamepadsTest, DevicesAreMatchedByIdsThenByName)
{
    const struct {
        const char* what;
        DeviceDescription device;
        int south;
    } cases[] = {
        {"by ids, whatever the bus and version: the first line", Device("Whatever", 0x0baa, 0x0cbb), 3},
        {"by name, in any case", Device("NAMED pad", 0, 0), 5},
        {"by the name in the GUID", Device("ABCDEFGHIPQZ and more", 0, 0), 6},
        {"ids before name", Device("Named Pad", 0x0baa, 0x0cbb), 3},
        {"unknown: the default layout", Device("Mystery", 0x1234, 0x5678), 0},
        {"nameless and without ids", Device("", 0, 0), 0},
    };
    for (const auto& c : cases) {
        FakeJoysticks joysticks;
        joysticks.devices[0] = c.device;
        Gamepads pads(joysticks, builtIn);
        pads.Connected(0);
        EXPECT_EQ(SouthButton(pads, 0), c.south) << c.what;
    }
}

TEST(GamepadsTest, AddedLinesWinAndApplyAtOnce)
{
    FakeJoysticks joysticks;
    joysticks.devices[0] = Device("Named Pad", 0x0baa, 0x0cbb);
    joysticks.devices[1] = Device("Other", 0, 0);
    Gamepads pads(joysticks, builtIn);
    pads.Connected(0);
    pads.Connected(1);
    pads.BeginFrame();
    pads.ButtonChanged(0, 7, true);

    // Added by name, it beats the built-in line matched by ids; the button
    // already held now reads as south.
    EXPECT_EQ(pads.AddMappings("# mine\n03000000000000000000000000000000,named pad,a:b7,\nnot a mapping\n"), 1);
    EXPECT_TRUE(pads.Find(0)->IsPressed(Button::South));
    pads.ButtonChanged(0, 7, false);
    EXPECT_EQ(SouthButton(pads, 0), 7);
    // A later line for the same device wins; the same GUID and name replaces.
    EXPECT_EQ(pads.AddMappings("03000000aa0b0000bb0c000000000000,Mine,a:b8,\r\n"
                               "03000000000000000000000000000000,named pad,a:b9,platform:Linux,"),
              2);
    EXPECT_EQ(SouthButton(pads, 0), 8);
    EXPECT_EQ(SouthButton(pads, 1), 0);
    EXPECT_EQ(pads.AddMappings("03000000aa0b0000bb0c000000000000,Mine,a:b10,"), 1);
    EXPECT_EQ(SouthButton(pads, 0), 10);
    EXPECT_EQ(pads.AddMappings(""), 0);

    // Many lines at once (a game shipping its own copy of a large database):
    // each is added or replaces its twin.
    std::string many;
    for (int i = 0; i < 20000; ++i) many += "03000000" + std::to_string(10000000 + i) + "0000000000000000,P,a:b1,\n";
    EXPECT_EQ(pads.AddMappings(many), 20000);
    EXPECT_EQ(pads.AddMappings(many), 20000);
    EXPECT_EQ(SouthButton(pads, 0), 10);
}

// Among many added lines, the latest that names a pad by its ids wins, else
// the latest that names it by name (in any case) or by the name in its GUID.
TEST(GamepadsTest, TheLatestMatchingAddedLineWinsAmongMany)
{
    std::string lines;
    const auto add = [&lines](const std::string& guid, const std::string& name, int south) {
        lines += guid + "," + name + ",a:b" + std::to_string(south) + ",\n";
    };
    for (int i = 0; i < 300; ++i) {
        add("03000000aa0b0000bb0c000000000000", "Ids " + std::to_string(i), 11 + i % 2);
        add("03000000000000000000000000000000", i % 2 == 0 ? "named PAD" : "Named Pad", 13 + i % 2);
        add("0500000041424344454647484950515a", "Letters " + std::to_string(i), 15 + i % 2);
        add("03000000" + std::to_string(10000000 + i) + "0000000000000000", "Other", 1);
    }
    const struct {
        const char* what;
        DeviceDescription device;
        int south;
    } cases[] = {
        {"by ids, over names", Device("Named Pad", 0x0baa, 0x0cbb), 12},
        {"by name", Device("NAMED pad", 0x1111, 0x2222), 14},
        {"by the name in the GUID", Device("ABCDEFGHIPQZ", 0, 0), 16},
        {"unknown: the default layout", Device("Whatever", 0x0baa, 0x0cbc), 0},
    };
    for (const auto& c : cases) {
        FakeJoysticks joysticks;
        joysticks.devices[0] = c.device;
        Gamepads pads(joysticks, builtIn);
        pads.Connected(0);
        // One line per call, as a game reading a file line by line does.
        for (std::size_t at = 0, end; at < lines.size(); at = end + 1) {
            end = lines.find('\n', at);
            pads.AddMappings(std::string_view(lines).substr(at, end - at));
        }
        EXPECT_EQ(SouthButton(pads, 0), c.south) << c.what;
    }
}

TEST(GamepadsTest, PadsAlreadyConnectedAreFoundAtTheFirstFrame)
{
    FakeJoysticks joysticks;
    joysticks.devices[2] = Device("Early", 0, 0);
    Gamepads pads(joysticks, builtIn);
    EXPECT_EQ(pads.ConnectedCount(), 0);
    pads.BeginFrame();
    EXPECT_EQ(pads.ConnectedCount(), 1);
    ASSERT_NE(pads.Find(2), nullptr);
    EXPECT_EQ(pads.Name(2), "Early");
    // Only once.
    const int asked = joysticks.asked;
    pads.BeginFrame();
    EXPECT_EQ(joysticks.asked, asked);
}

TEST(GamepadsTest, SlotsConnectAndDisconnect)
{
    FakeJoysticks joysticks;
    Gamepads pads(joysticks, builtIn);
    pads.BeginFrame();

    // An event for a slot not known to be connected connects it, even when
    // the source cannot describe it (a replay without the hardware).
    pads.ButtonChanged(5, 0, true);
    ASSERT_NE(pads.Find(5), nullptr);
    EXPECT_TRUE(pads.Find(5)->IsDown(Button::South));
    EXPECT_EQ(pads.Name(5), "");
    pads.AxisMoved(6, RawAxis::X, 1.0f);
    EXPECT_EQ(pads.Find(6)->GetAxis(Axis::LeftX), 1.0f);
    EXPECT_EQ(pads.ConnectedCount(), 2);

    pads.Disconnected(5);
    EXPECT_EQ(pads.Find(5), nullptr);
    EXPECT_EQ(pads.ConnectedCount(), 1);

    // Slots outside the range are ignored.
    for (const int slot : {-1, 8, 1000}) {
        pads.Connected(slot);
        pads.ButtonChanged(slot, 0, true);
        pads.AxisMoved(slot, 0, 1.0f);
        pads.Disconnected(slot);
        EXPECT_EQ(pads.Find(slot), nullptr);
        EXPECT_EQ(pads.Name(slot), "");
    }
    EXPECT_EQ(pads.ConnectedCount(), 1);
}

TEST(GamepadsTest, TheBuiltInDatabaseIsReadOnFirstUseAndWhole)
{
    FakeJoysticks joysticks;
    const std::string_view text(builtInMappings, builtInMappingsSize);
    GamepadDatabase database(text);
    EXPECT_EQ(database.BuiltInCount(), 0u);

    // A wired Xbox 360 pad, as the Linux driver names it.
    const Mapping& xbox = database.Find({"Microsoft X-Box 360 pad", 0x045e, 0x028e});
    EXPECT_EQ(xbox.Vendor(), 0x045e);
    EXPECT_EQ(xbox.bindings.size(), 21u);

    // Every line of the compiled-in text is a Linux mapping the parser takes,
    // but one: its GUID is the word "xinput", an alias for Windows' XInput
    // pads, which this platform does not have.
    std::size_t lines = 0;
    for (const char c : text) lines += c == '\n' ? 1 : 0;
    EXPECT_EQ(database.BuiltInCount(), lines - 1);
    EXPECT_GE(lines, 369u);
}

}  // namespace
