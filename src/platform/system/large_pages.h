#pragma once

#include <cstddef>

namespace platform {

/// A heap for the small objects that a job holds by the hundred thousand and reads all over again, such as its
/// records. Spread through the general heap, a large job's objects cover more pages than the processor's
/// address-translation caches hold, and a walk through them waits at every few objects for a page table. Here they
/// lie in regions of 2 MiB, each aligned to its size, that the system is asked to back with large pages; where it
/// will not, the regions are ordinary memory and all works as before. Blocks larger than `kLargestPooledBlock` come
/// from the general heap. Once every block is free again, as when a job closes, the regions go back to the system
/// but the first, which is kept for the next objects. Safe from any thread.
namespace large_pages {

inline constexpr std::size_t kRegionSize = std::size_t{2} << 20;
inline constexpr std::size_t kLargestPooledBlock = 512;  // bytes

/// A block of at least the size, aligned as `operator new` aligns. Throws `std::bad_alloc` when there is no memory.
[[nodiscard]] void* Allocate(std::size_t size);
/// Takes back a block from `Allocate`, given the size it was asked for; null is ignored.
void Free(void* block, std::size_t size) noexcept;

struct Usage {
  std::size_t regions = 0;       ///< regions held, the kept one included
  std::size_t largeRegions = 0;  ///< of those, the ones that the system was asked to back with large pages
  std::size_t liveBlocks = 0;    ///< pooled blocks allocated and not yet freed
};
[[nodiscard]] Usage GetUsage();

namespace detail {
/// For tests: whether new regions are taken from the system's page mappings (by default) or, as where those are
/// refused, from the general heap.
void UseMappedRegions(bool use);
}  // namespace detail

}  // namespace large_pages
}  // namespace platform
