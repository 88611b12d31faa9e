// Picture decoding with its size checks, without OpenGL: the declared size is
// refused before anything is decoded.

#include "DecodedPicture.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <string>
#include <vector>

namespace {

using Tarn::DecodedPicture;

std::string Png(int width, int height)
{
    const std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4, 77);
    std::string bytes;
    stbi_write_png_to_func(
        [](void* out, void* data, int size) { static_cast<std::string*>(out)->append(static_cast<char*>(data), size); },
        &bytes, width, height, 4, pixels.data(), width * 4);
    return bytes;
}

// The same file with another size in its header (the decoder checks no CRC).
std::string Declaring(std::string png, std::uint32_t width, std::uint32_t height)
{
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<char>(width >> (24 - 8 * i));
        png[20 + i] = static_cast<char>(height >> (24 - 8 * i));
    }
    return png;
}

// The same file with its first chunk after the header (the image data)
// declaring length bytes.
std::string DataChunkOf(std::string png, std::uint32_t length)
{
    for (int i = 0; i < 4; ++i) png[33 + i] = static_cast<char>(length >> (24 - 8 * i));
    return png;
}

DecodedPicture Decode(const std::string& bytes, int largestSide = 4096, long long budget = DecodedPicture::pixelBudget)
{
    return DecodedPicture(reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<int>(bytes.size()),
                          largestSide, budget);
}

TEST(DecodedPictureTest, SmallPicturesDecode)
{
    const DecodedPicture picture = Decode(Png(5, 3));
    ASSERT_TRUE(picture.IsValid());
    EXPECT_EQ(picture.GetWidth(), 5);
    EXPECT_EQ(picture.GetHeight(), 3);
    EXPECT_EQ(picture.GetPixels()[5 * 3 * 4 - 1], 77);
    EXPECT_STREQ(picture.GetFailureReason(), "");
}

TEST(DecodedPictureTest, RefusalsComeBeforeDecoding)
{
    const std::string small = Png(2, 2);
    const struct {
        const char* what;
        std::string bytes;
        int largestSide;
        long long budget;
        const char* reason;  // null: the decoder's own
    } cases[] = {
        {"16000 x 16000 declared by a tiny file", Declaring(small, 16000, 16000), 16384, DecodedPicture::pixelBudget,
         "image too large"},
        {"wider than the largest texture", Png(100, 1), 99, DecodedPicture::pixelBudget, "image too large"},
        {"taller than the largest texture", Png(1, 100), 99, DecodedPicture::pixelBudget, "image too large"},
        {"over the pixel budget", Png(10, 10), 4096, 99, "image too large"},
        {"2^31 - 1 wide", Declaring(small, 0x7FFFFFFF, 1), 16384, DecodedPicture::pixelBudget, nullptr},
        {"empty", "", 4096, DecodedPicture::pixelBudget, "empty file"},
        {"garbage", "not a picture, not at all", 4096, DecodedPicture::pixelBudget, nullptr},
        {"truncated", small.substr(0, 40), 4096, DecodedPicture::pixelBudget, nullptr},
        // The decoder would reserve the chunk's 2 GB before finding the file too short.
        {"a 2 GB chunk in a small file", DataChunkOf(small, 0x7FFF0000), 4096, DecodedPicture::pixelBudget,
         "corrupt PNG (a chunk runs past the end of the file)"},
    };
    for (const auto& c : cases) {
        const DecodedPicture picture = Decode(c.bytes, c.largestSide, c.budget);
        EXPECT_FALSE(picture.IsValid()) << c.what;
        EXPECT_EQ(picture.GetPixels(), nullptr) << c.what;
        if (c.reason != nullptr) {
            EXPECT_STREQ(picture.GetFailureReason(), c.reason) << c.what;
        }
        EXPECT_STRNE(picture.GetFailureReason(), "") << c.what;
    }
    // Exactly at the limits still decodes.
    EXPECT_TRUE(Decode(Png(100, 1), 100).IsValid());
    EXPECT_TRUE(Decode(Png(10, 10), 4096, 100).IsValid());
}

}  // namespace
