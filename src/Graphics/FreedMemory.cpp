#include "FreedMemory.h"

#include <cstdlib>  // defines __GLIBC__ where the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Tarn {

void KeepFreedMemoryForReuse()
{
#if defined(__GLIBC__)
    constexpr int kept = 32 << 20;
    mallopt(M_TRIM_THRESHOLD, kept);
#endif
}

}  // namespace Tarn
