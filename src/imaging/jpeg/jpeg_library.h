#pragma once

#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>

#include "imaging/namespace.h"

// What the image and the memory functions share of the system's JPEG library.
namespace imaging {

/// The library's errors jump back to the call that set `jump`, instead of ending the process. Messages are not printed.
struct JpegErrorManager {
  jpeg_error_mgr manager{};
  std::jmp_buf jump{};
};

/// Installs the manager into `common` (a compressor's or decompressor's `err`) and returns it.
jpeg_error_mgr* InstallErrorManager(JpegErrorManager& errors);

}  // namespace imaging
