#pragma once

#include <memory>
#include <mutex>
#include <optional>

#include <QString>

#include "geometry/affine.h"
#include "imaging/format_plugin.h"
#include "imaging/image.h"

namespace imaging {

/// What a host may ask of an open image without waiting for a drawing in progress; fixed from its open.
struct ImageFacts {
  unsigned columns = 0;
  unsigned rows = 0;
  unsigned bitsPerPixel = 0;
  unsigned components = 0;
  CAffine georeference;
};

// The open images of the plug-in, numbered by handle. A handle is never given out again while the plug-in is loaded.
// The host opens, closes and measures images on the user-interface thread while its worker draws, so the table and
// each image are guarded, and an image that is closed during a read lives until the read ends.

/// One image and the lock of its reader.
struct ImageSlot {
  std::mutex mutex;
  std::unique_ptr<CImage> image;
};

/// The handle, or -1. The error code becomes 0 first, then 3 for an image without a georeference or 4 for one that
/// cannot be drawn.
FFHandle OpenImageHandle(const QString& path);
bool CloseImageHandle(FFHandle handle);
std::optional<ImageFacts> ImageFactsOfHandle(FFHandle handle);
/// The slot of an open handle, shared, so that it outlives a close; null for another handle.
std::shared_ptr<ImageSlot> ImageFromHandle(FFHandle handle);
/// Replaces the slot's image by the same file opened anew; the caller holds the slot's lock.
bool ReopenImageHandle(FFHandle handle, ImageSlot& slot);

}  // namespace imaging
