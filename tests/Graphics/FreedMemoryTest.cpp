// The freed-memory policy: memory a frame frees stays with the process for
// the next frame instead of going back to the system.

#include "FreedMemory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

TEST(FreedMemoryTest, FreedMemoryStaysForReuse)
{
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "only glibc's own allocator keeps freed memory this way";
#else
    Tarn::KeepFreedMemoryForReuse();
    // What a software rasteriser does every frame: 16 MB in blocks of 64 KB, then freed.
    std::vector<void*> blocks;
    for (int i = 0; i < 256; ++i) {
        blocks.push_back(std::malloc(64 * 1024));
        std::memset(blocks.back(), i, 64 * 1024);
    }
    for (auto block = blocks.rbegin(); block != blocks.rend(); ++block) std::free(*block);
    EXPECT_GE(mallinfo2().keepcost, std::size_t{4} << 20) << "given back to the system";
#endif
}

}  // namespace
