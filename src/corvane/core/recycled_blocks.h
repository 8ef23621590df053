#pragma once

#include <cstddef>

namespace corvane {

/// Drawing a job's linework again frees thousands of segments and nodes and at once makes as many of the same sizes.
/// While a `BlockRecycling` is open on a thread, the blocks of `RecycledObject`s freed there are kept, in the order
/// they were freed, and handed out again in that order, so that the new drawing takes the old one's memory as it lay
/// and the allocator neither gathers the freed blocks up nor hands them out again one by one. What is left over goes
/// back to the allocator when the outermost scope closes. Objects made or freed with no scope open on their thread go
/// to the allocator as usual.
class BlockRecycling {
 public:
  BlockRecycling();
  ~BlockRecycling();
  BlockRecycling(const BlockRecycling&) = delete;
  BlockRecycling& operator=(const BlockRecycling&) = delete;

  /// The blocks kept for reuse on this thread, of every size.
  [[nodiscard]] static std::size_t CountKeptBlocks();
};

/// A base whose objects, and those of its subclasses, are recycled by an open `BlockRecycling`. A subclass deleted
/// through a base pointer needs a virtual destructor, so that its own size comes back.
class RecycledObject {
 public:
  static void* operator new(std::size_t size);
  static void operator delete(void* block, std::size_t size) noexcept;
};

}  // namespace corvane
