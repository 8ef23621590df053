#pragma once

/// What Qt lacks, and the only place with system calls.
namespace platform {}
