#pragma once
// How much freed memory the process keeps for reuse.

namespace Tarn {

// The software rasteriser (Mesa's llvmpipe, which the tests and many
// machines without a graphics card run on) frees several megabytes of
// binned frame data at the end of every frame and allocates them again in
// the next. The C library gives freed memory at the top of its heap back
// to the system, so every frame paid a page fault per 4 KB it took back: a
// sixth to a third of the processor time of a busy frame. From this call
// on, up to 32 MB of freed memory stays with the process for reuse. Only
// where the C library is glibc; elsewhere nothing changes.
void KeepFreedMemoryForReuse();

}  // namespace Tarn
