/*
 * Serves small blocks from regions of 2 MiB and passes larger ones to the general heap. A size is
 * rounded up to a class; Allocate() takes the block last freed in that class, or else cuts fresh
 * bytes from the last region, and Free() puts the block back on its class's list. Blocks carry no
 * header, so the size given to Free() alone decides the route and the list, and must be the one
 * asked for. One mutex guards the lists, the regions and the counts.
 */
#include "platform/system/large_pages.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#include "platform/system/memory_poisoning.h"

namespace platform::large_pages {
namespace {

constexpr std::size_t kGranule = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
constexpr std::size_t kClasses = kLargestPooledBlock / kGranule;

// The link lies in the freed block itself, so the lists need no memory of their own.
struct FreeBlock {
  FreeBlock* next;
};

struct Region {
  void* memory = nullptr;
  bool mapped = false;
  bool large = false;
};

// With a granule of 16, sizes 1 to 16 give class 0 and 17 gives class 1, whose blocks have 32
// bytes. Zero counts as 1, since the final subtraction would otherwise wrap around.
std::size_t ClassOf(std::size_t size) {
  return (std::max(size, std::size_t{1}) + kGranule - 1) / kGranule - 1;
}

std::size_t BlockSize(std::size_t sizeClass) {
  return (sizeClass + 1) * kGranule;
}

/// A region of `kRegionSize` aligned to its size: mapped, trimmed to its alignment and advised, or from the heap.
Region TakeRegion(bool mapping) {
  if (mapping) {
    // Twice the size is mapped because such a span holds an aligned region wherever it starts:
    // from 3 MiB to 7 MiB, the region is 4 to 6 MiB, and 1 MiB is unmapped on either side.
    void* mapped = mmap(nullptr, 2 * kRegionSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped != MAP_FAILED) {
      const auto start = reinterpret_cast<std::uintptr_t>(mapped);
      const std::uintptr_t aligned = (start + kRegionSize - 1) & ~(kRegionSize - 1);
      const std::uintptr_t end = start + 2 * kRegionSize;
      if (aligned > start) munmap(mapped, aligned - start);
      if (end > aligned + kRegionSize)
        munmap(reinterpret_cast<void*>(aligned + kRegionSize), end - aligned - kRegionSize);
      void* memory = reinterpret_cast<void*>(aligned);
      const bool large = madvise(memory, kRegionSize, MADV_HUGEPAGE) == 0;
      return {memory, true, large};
    }
  }
  void* memory = std::aligned_alloc(kRegionSize, kRegionSize);
  if (!memory) throw std::bad_alloc();
  return {memory, false, false};
}

void GiveBack(const Region& region) {
  // The marks belong to addresses, so left in place they would make the sanitizer report the next
  // owner's rightful use.
  platform::UnpoisonMemory(region.memory, kRegionSize);
  if (region.mapped) {
    munmap(region.memory, kRegionSize);
  } else {
    std::free(region.memory);
  }
}

class Heap {
 public:
  void* Allocate(std::size_t size) {
    const std::size_t sizeClass = ClassOf(size);
    const std::scoped_lock lock(m_mutex);
    void* block = Pop(sizeClass);
    if (!block) block = Carve(BlockSize(sizeClass));
    // Counted only once the block is there: when no region can be had, the exception leaves the
    // count as it was.
    ++m_live;
    return block;
  }

  void Free(void* block, std::size_t size) {
    const std::size_t sizeClass = ClassOf(size);
    const std::scoped_lock lock(m_mutex);
    --m_live;
    // The last block goes on no list, since its region is given back or used again from the start.
    if (m_live == 0) {
      ReleaseAllButFirst();
      return;
    }
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = m_free[sizeClass];
    m_free[sizeClass] = freed;
    // Poisoned only after the link is written into it; Pop() likewise lifts the mark before it
    // reads the link.
    platform::PoisonMemory(block, BlockSize(sizeClass));
  }

  Usage GetUsage() {
    const std::scoped_lock lock(m_mutex);
    Usage usage{m_regions.size(), 0, m_live};
    for (const Region& region : m_regions) usage.largeRegions += region.large ? 1 : 0;
    return usage;
  }

  void UseMappedRegions(bool use) {
    const std::scoped_lock lock(m_mutex);
    m_mapping = use;
  }

 private:
  void* Pop(std::size_t sizeClass) {
    FreeBlock* block = m_free[sizeClass];
    if (!block) return nullptr;
    platform::UnpoisonMemory(block, BlockSize(sizeClass));
    m_free[sizeClass] = block->next;
    return block;
  }

  /// The next bytes of the last region, or of a new one. What is left at the end of a full region stays unused.
  void* Carve(std::size_t bytes) {
    if (m_regions.empty() || m_used + bytes > kRegionSize) {
      // Room is made first, so that push_back() cannot throw once a region has been taken and so
      // lose it.
      m_regions.reserve(m_regions.size() + 1);
      m_regions.push_back(TakeRegion(m_mapping));
      m_used = 0;
      platform::PoisonMemory(m_regions.back().memory, kRegionSize);
    }
    void* block = static_cast<char*>(m_regions.back().memory) + m_used;
    // Block sizes are multiples of the granule, so the next block is aligned too.
    m_used += bytes;
    platform::UnpoisonMemory(block, bytes);
    return block;
  }

  /// With no block in use, every region but the first goes back and the first is used again from its start.
  void ReleaseAllButFirst() {
    // The lists run through blocks inside the regions, so none may outlast this step.
    m_free.fill(nullptr);
    if (m_regions.empty()) return;
    for (std::size_t region = 1; region < m_regions.size(); ++region) GiveBack(m_regions[region]);
    m_regions.resize(1);
    m_used = 0;
    platform::PoisonMemory(m_regions.front().memory, kRegionSize);
  }

  std::mutex m_mutex;
  std::vector<Region> m_regions;
  std::size_t m_used = 0;  ///< bytes handed out from the last region
  std::array<FreeBlock*, kClasses> m_free{};
  std::size_t m_live = 0;
  bool m_mapping = true;
};

/// Never destroyed, so that objects freed as the process ends still find it.
Heap& TheHeap() {
  static auto* heap = new Heap;
  return *heap;
}

}  // namespace

void* Allocate(std::size_t size) {
  if (size > kLargestPooledBlock) return ::operator new(size);
  return TheHeap().Allocate(size);
}

void Free(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (size > kLargestPooledBlock) {
    ::operator delete(block);
    return;
  }
  TheHeap().Free(block, size);
}

Usage GetUsage() {
  return TheHeap().GetUsage();
}

namespace detail {
void UseMappedRegions(bool use) {
  TheHeap().UseMappedRegions(use);
}
}  // namespace detail

}  // namespace platform::large_pages
