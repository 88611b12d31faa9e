// Shared pages under churn: a game that makes, draws and deletes many small
// images every frame must keep reusing the same pages, not ask the driver
// for new ones each time the last picture leaves a page.

#include "Support/GLContext.h"

#include "ImageAtlas.h"

#include <set>
#include <vector>

namespace {

using Tarn::ImageAtlas;

class ImageAtlasTest : public GLFixture {
protected:
    // The pages the slots lie in.
    static std::set<const Tarn::Texture*> PagesOf(const std::vector<ImageAtlas::Slot>& slots)
    {
        std::set<const Tarn::Texture*> pages;
        for (const ImageAtlas::Slot& slot : slots) pages.insert(slot.page);
        return pages;
    }

    ImageAtlas atlas;
};

TEST_F(ImageAtlasTest, OneAtATimeReusesOnePage)
{
    const Tarn::Texture* first = nullptr;
    for (int frame = 0; frame < 20; ++frame) {
        for (int i = 0; i < 1000; ++i) {
            const auto slot = atlas.Add(64, 64, nullptr);
            ASSERT_TRUE(slot);
            if (first == nullptr) first = slot->page;
            ASSERT_EQ(slot->page, first) << "frame " << frame << ", image " << i;
            atlas.Remove(*slot);
        }
        atlas.ReleaseIdlePages();
        ASSERT_EQ(atlas.GetPageCount(), 1u) << "frame " << frame;
    }
}

TEST_F(ImageAtlasTest, AThousandAFrameReuseTheSamePages)
{
    std::set<const Tarn::Texture*> firstPages;
    for (int frame = 0; frame < 20; ++frame) {
        std::vector<ImageAtlas::Slot> slots;
        for (int i = 0; i < 1000; ++i) {
            const auto slot = atlas.Add(64, 64, nullptr);
            ASSERT_TRUE(slot);
            slots.push_back(*slot);
        }
        const std::set<const Tarn::Texture*> pages = PagesOf(slots);
        if (frame == 0) firstPages = pages;
        ASSERT_EQ(pages, firstPages) << "frame " << frame;
        for (const ImageAtlas::Slot& slot : slots) atlas.Remove(slot);
        atlas.ReleaseIdlePages();
        ASSERT_EQ(atlas.GetPageCount(), firstPages.size()) << "frame " << frame;
    }
}

TEST_F(ImageAtlasTest, PagesLeftIdleForAFrameAreReleased)
{
    std::vector<ImageAtlas::Slot> slots;
    for (int i = 0; i < 500; ++i) slots.push_back(*atlas.Add(64, 64, nullptr));
    const auto kept = atlas.Add(8, 8, nullptr);
    atlas.ReleaseIdlePages();  // the end of the frame that filled them
    const std::size_t filled = atlas.GetPageCount();
    ASSERT_GE(filled, 2u);
    for (const ImageAtlas::Slot& slot : slots) atlas.Remove(slot);
    // Emptied in this frame, and no picture came: released at its end, except
    // the page that still holds a picture.
    atlas.ReleaseIdlePages();
    EXPECT_EQ(atlas.GetPageCount(), 1u);
    const auto again = atlas.Add(8, 8, nullptr);
    EXPECT_EQ(again->page, kept->page);
}

}  // namespace
