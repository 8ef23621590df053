#include "corvane/core/recycled_blocks.h"

#include <array>
#include <new>

#include "platform/system/large_pages.h"
#include "platform/system/memory_poisoning.h"
#include "platform/system/prefetch.h"

namespace corvane {
namespace {

/// A kept block's first bytes link it to the one freed after it.
struct FreeBlock {
  FreeBlock* next;
};

/// The kept blocks of one size, first freed first out.
struct FreeList {
  std::size_t size = 0;  ///< 0 while the list is unused
  FreeBlock* head = nullptr;
  FreeBlock* tail = nullptr;
  std::size_t count = 0;

  void Push(void* memory) {
    auto* block = static_cast<FreeBlock*>(memory);
    block->next = nullptr;
    if (tail) {
      tail->next = block;
    } else {
      head = block;
    }
    tail = block;
    ++count;
    // Under the address sanitizer, a read or write of a kept block beyond its link is reported as of freed memory.
    platform::PoisonMemory(block + 1, size - sizeof(FreeBlock));
  }

  void* Pop() {
    FreeBlock* block = head;
    head = block->next;
    if (!head) tail = nullptr;
    --count;
    platform::UnpoisonMemory(block, size);
    // The next allocation of this size takes the next block: its read overlaps with this one's use.
    platform::Prefetch(head, size);
    return block;
  }

  void ReleaseAll() {
    while (head) platform::large_pages::Free(Pop(), size);
    size = 0;
  }
};

/// A few sizes: the segments' kinds and the linework's nodes. Blocks of any other size go to the allocator.
constexpr std::size_t kSizesKept = 8;

struct Recycler {
  int scopes = 0;
  std::array<FreeList, kSizesKept> lists{};

  /// The list of blocks of the size; with `claim`, an unused list takes the size. Null when there is none.
  FreeList* ListOf(std::size_t size, bool claim) {
    for (FreeList& list : lists) {
      if (list.size == size) return &list;
      if (list.size == 0) {
        if (!claim) return nullptr;
        list.size = size;
        return &list;
      }
    }
    return nullptr;
  }
};

thread_local Recycler recycler;

}  // namespace

BlockRecycling::BlockRecycling() {
  ++recycler.scopes;
}

BlockRecycling::~BlockRecycling() {
  if (--recycler.scopes > 0) return;
  for (FreeList& list : recycler.lists) list.ReleaseAll();
}

std::size_t BlockRecycling::CountKeptBlocks() {
  std::size_t count = 0;
  for (const FreeList& list : recycler.lists) count += list.count;
  return count;
}

void* RecycledObject::operator new(std::size_t size) {
  static_assert(alignof(FreeBlock) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
  if (recycler.scopes > 0) {
    if (FreeList* list = recycler.ListOf(size, false); list && list->head) return list->Pop();
  }
  return platform::large_pages::Allocate(size);
}

void RecycledObject::operator delete(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (recycler.scopes > 0 && size >= sizeof(FreeBlock)) {
    if (FreeList* list = recycler.ListOf(size, true)) {
      list->Push(block);
      return;
    }
  }
  platform::large_pages::Free(block, size);
}

}  // namespace corvane
