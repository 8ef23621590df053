#pragma once

namespace platform {

/// Hands back to the system the memory that the general heap holds free, which it otherwise keeps for the process's
/// next allocations: after a job is opened in place of another, the closed job's objects and the opening's passing
/// buffers, tens of megabytes for a large job. The heap's blocks in use stay where they are. Returns whether any
/// memory went back; where the C library cannot do this, it does nothing.
bool GiveBackFreeHeapMemory();

}  // namespace platform
