/*
 * Checks the mapping-line parser by turning each parsed mapping back into the line notation and
 * comparing strings. One table covers both which lines are accepted and how each binding was
 * understood. Render rebuilds a source or a target from its fields, and Read joins the bindings
 * behind the name or returns "rejected". A second test feeds over-long, huge and arbitrary-byte
 * lines and only requires that parsing returns. A third reads the vendor, product and name back
 * out of GUIDs.
 */
#include "GamepadMapping.h"
#include "GamepadControls.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Tarn::Pads;

std::string Render(const Source& source)
{
    std::string text;
    // Buttons and hats carry no range, so they render from the index alone, a hat adding its mask
    // after a dot as in h0.4.
    if (source.kind == Source::Kind::Button) return "b" + std::to_string(source.index);
    if (source.kind == Source::Kind::Hat)
        return "h" + std::to_string(source.index) + "." + std::to_string(source.hatMask);
    // Released ends: -1 whole, 0 for halves; inverted, the other end.
    const bool inverted = source.from == 1 || (source.from == -1 && source.to == 0);
    // The sign comes from whichever end is 0. Traced: "+a5~" parses to from 1, to 0, so inverted
    // is true, low is 0 and it renders "+a5~"; "-a3~" is from -1, to 0, giving "-a3~"; a whole
    // axis spans -1..1 and takes no sign.
    const int low = std::min(source.from, source.to);
    const int high = std::max(source.from, source.to);
    if (low == 0) text += "+";
    if (high == 0) text += "-";
    return text + "a" + std::to_string(source.index) + (inverted ? "~" : "");
}

std::string Render(const Target& target)
{
    const ControlName* found = nullptr;
    // The loop never breaks, so the last control in mappingNames whose kind and index both match
    // is the one used.
    for (const ControlName& control : mappingNames)
        if (control.isAxis == target.isAxis && control.index == target.control) found = &control;
    std::string name(found->name);
    if (!target.isAxis) return name;
    if (target.to == -1) return "-" + name;
    // A trigger's + half renders without its sign, which is why the table's "+lefttrigger:b6"
    // reads back as "lefttrigger:b6".
    if (target.from == 0 && !IsTrigger(static_cast<Axis>(target.control))) return "+" + name;
    return name;
}

// The bindings back in the format's own notation, space-separated; "rejected"
// when the line gives no mapping.
std::string Read(const std::string& line)
{
    const std::optional<Mapping> mapping = ParseMapping(line);
    if (!mapping) return "rejected";
    std::string text = mapping->name + ":";
    for (const Binding& binding : mapping->bindings)
        text += " " + Render(binding.target) + ":" + Render(binding.source);
    return text;
}

// A well-formed 32-digit GUID used as the prefix of most lines, so each case differs only in what
// follows it.
const std::string guid = "030000005e0400008e02000014010000";

// Lines with no platform field or with platform:Linux are kept. Fields naming no control are
// skipped, but any malformed source rejects the whole line. Numbers take one to three digits up to
// 255, and hat masks run 1 to 15. The name keeps its own spaces while fields are trimmed, as " P :
// a:b0" shows.
TEST(GamepadMappingTest, ReadsLinesAndRejectsWhatItCannotTrust)
{
    const struct {
        const char* what;
        std::string line;
        std::string read;
    } cases[] = {
        {"a line of the database",
         guid + ",X360 Controller,a:b0,b:b1,back:b6,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,guide:b8,"
                "leftshoulder:b4,leftstick:b9,lefttrigger:a2,leftx:a0,lefty:a1,rightshoulder:b5,rightstick:b10,"
                "righttrigger:a5,rightx:a3,righty:a4,start:b7,x:b2,y:b3,platform:Linux,",
         "X360 Controller: a:b0 b:b1 back:b6 dpdown:h0.4 dpleft:h0.8 dpright:h0.2 dpup:h0.1 guide:b8 "
         "leftshoulder:b4 leftstick:b9 lefttrigger:a2 leftx:a0 lefty:a1 rightshoulder:b5 rightstick:b10 "
         "righttrigger:a5 rightx:a3 righty:a4 start:b7 x:b2 y:b3"},
        {"half and inverted axes", guid + ",P,dpup:-a1,dpdown:+a1,lefttrigger:a2~,righttrigger:+a5~,y:-a3~",
         "P: dpup:-a1 dpdown:+a1 lefttrigger:a2~ righttrigger:+a5~ y:-a3~"},
        {"buttons driving halves of an axis", guid + ",P,-leftx:b3,+leftx:b4,-lefttrigger:b5,+lefttrigger:b6",
         "P: -leftx:b3 +leftx:b4 -lefttrigger:b5 lefttrigger:b6"},
        {"a hat's diagonal and a second hat", guid + ",P,a:h0.3,b:h1.15", "P: a:h0.3 b:h1.15"},
        {"the largest numbers", guid + ",P,a:b255,leftx:a255,b:h255.8", "P: a:b255 leftx:a255 b:h255.8"},
        {"no platform field: this one's", guid + ",P,a:b0", "P: a:b0"},
        {"no fields at all", guid + ",P", "P:"},
        {"an empty name", guid + ",,a:b0,", ": a:b0"},
        {"a name with a colon", guid + ",idroid:con,a:b1,", "idroid:con: a:b1"},
        {"fields it has no control for", guid + ",P,misc1:b15,paddle1:b16,+touchpad:b1,crc:8b43,hint:!SDL_X:=1,a:b0",
         "P: a:b0"},
        {"a control bound twice", guid + ",P,a:b0,a:b1", "P: a:b0 a:b1"},
        {"Windows line ends and spaces", guid + ", P , a:b0 , platform:Linux,\r", " P : a:b0"},
        {"upper-case hex", "030000005E0400008E02000014010000,P,a:b0", "P: a:b0"},
        {"another platform", guid + ",P,a:b0,platform:Windows,", "rejected"},
        {"an unknown platform", guid + ",P,a:b0,platform:,", "rejected"},
        {"a comment", "# Linux", "rejected"},
        {"a blank line", " \t\r", "rejected"},
        {"an empty line", "", "rejected"},
        {"a GUID only", guid, "rejected"},
        {"a short GUID", guid.substr(1) + ",P,a:b0", "rejected"},
        {"a long GUID", guid + "0,P,a:b0", "rejected"},
        {"a GUID that is not hex", "g" + guid.substr(1) + ",P,a:b0", "rejected"},
        {"a field without a colon", guid + ",P,a:b0,b", "rejected"},
        {"a source missing", guid + ",P,a:", "rejected"},
        {"a number missing", guid + ",P,a:b", "rejected"},
        {"a negative number", guid + ",P,a:b-1", "rejected"},
        {"a number past 255", guid + ",P,a:b256", "rejected"},
        {"four digits", guid + ",P,a:b0001", "rejected"},
        {"a huge number", guid + ",P,a:b99999999999999999999", "rejected"},
        {"something after the number", guid + ",P,a:b1x", "rejected"},
        {"a fraction", guid + ",P,leftx:a1.5", "rejected"},
        {"an unknown source kind", guid + ",P,a:c1", "rejected"},
        {"a halved button source", guid + ",P,a:+b1", "rejected"},
        {"a halved hat", guid + ",P,a:-h0.1", "rejected"},
        {"an inverted button", guid + ",P,a:b1~", "rejected"},
        {"twice inverted", guid + ",P,leftx:a1~~", "rejected"},
        {"a hat without a mask", guid + ",P,dpup:h0", "rejected"},
        {"a hat with an empty mask", guid + ",P,dpup:h0.", "rejected"},
        {"a hat mask of 0", guid + ",P,dpup:h0.0", "rejected"},
        {"a hat mask past 15", guid + ",P,dpup:h0.16", "rejected"},
        {"a halved button target", guid + ",P,+a:b0", "rejected"},
        {"a zero byte in a source", guid + ",P,a:b" + std::string(1, '\0'), "rejected"},
    };
    for (const auto& c : cases) EXPECT_EQ(Read(c.line), c.read) << c.what;
}

TEST(GamepadMappingTest, HostileLinesNeverCrash)
{
    // As many bindings as a pad may have, then one more.
    std::string line = guid + ",P";
    // i % 32 keeps the button numbers small; repeats are fine, since a control may be bound more
    // than once.
    for (std::size_t i = 0; i < maxBindings; ++i) line += ",a:b" + std::to_string(i % 32);
    ASSERT_TRUE(ParseMapping(line));
    EXPECT_EQ(ParseMapping(line)->bindings.size(), maxBindings);
    // One binding past maxBindings rejects the whole line rather than truncating it.
    EXPECT_FALSE(ParseMapping(line + ",a:b0"));

    // A megabyte of commas, of colons, of one name; every byte value in turn.
    EXPECT_TRUE(ParseMapping(guid + ",P" + std::string(1 << 20, ',')));
    // (a field of colons has an empty name, which no control has: skipped)
    EXPECT_TRUE(ParseMapping(guid + ",P," + std::string(1 << 20, ':')));
    // The name has no length cap: all 1 << 20 = 1048576 bytes are kept.
    EXPECT_EQ(ParseMapping(guid + "," + std::string(1 << 20, 'n') + ",a:b0")->name.size(), 1u << 20);
    // Each byte value 0 to 255 goes into five positions of a line; results are discarded, so only
    // that parsing returns is checked.
    for (int byte = 0; byte < 256; ++byte) {
        const std::string odd(1, static_cast<char>(byte));
        for (const std::string& text : {odd, guid + odd, guid + "," + odd, guid + ",P,a:" + odd, guid + ",P," + odd})
            ParseMapping(text);
    }
}

TEST(GamepadMappingTest, GuidsGiveIdsOrAName)
{
    const auto ids = ParseMapping("030000005e0400008e02000014010000,P,");
    // The ids are the GUID digit groups 5e04 and 8e02 read low byte first, giving 0x045e and
    // 0x028e, and a GUID with ids yields an empty GuidName.
    EXPECT_EQ(ids->Vendor(), 0x045e);
    EXPECT_EQ(ids->Product(), 0x028e);
    EXPECT_EQ(ids->GuidName(), "");

    // Devices without ids: the bus, then the first twelve bytes of the name.
    const auto named = ParseMapping("050000004e696d6275732b0000000000,Nimbus+,");
    EXPECT_EQ(named->Vendor(), 0);
    EXPECT_EQ(named->Product(), 0);
    EXPECT_EQ(named->GuidName(), "Nimbus+");
    EXPECT_EQ(ParseMapping("0500000041424344454647484950515a,P,")->GuidName(), "ABCDEFGHIPQZ");
}

}  // namespace
