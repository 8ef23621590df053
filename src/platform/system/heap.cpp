#include "platform/system/heap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

bool GiveBackFreeHeapMemory() {
#if defined(__GLIBC__)
  // No padding is kept at the top of the heap: the next job's allocations take what they need afresh.
  return malloc_trim(0) == 1;
#else
  return false;
#endif
}

}  // namespace platform
