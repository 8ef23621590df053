/*
 * Lets a host open, query and draw images through C functions that work on handles from the image
 * table. Size and coordinate queries use the facts the table gives for a handle, while creating a
 * bitmap or reading pixels holds the slot's mutex for as long as the image is in use. Rectangle
 * reads also pass through a retry that can reopen the image once. Failure is reported by the
 * return value: 0, false, null, kNoFile or -1, depending on the function.
 */
#include <exception>

#include "imaging/format_plugin.h"
#include "imaging/image_errors.h"
#include "imaging/image_table.h"

// The plug-in's C functions, which the host looks up by name. Nothing is thrown across this edge.

#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#pragma clang diagnostic ignored "-Wmissing-prototypes"

using imaging::FFBitmap;
using imaging::FFDeviceContext;
using imaging::FFHandle;
using imaging::FFVariant;
using imaging::ImageSlot;

namespace {

constexpr qsizetype kExtensionLength = 3;
constexpr int kReadFailed = -1;

const QString& FileFilter() {
  // Built on the first call and kept until the process ends, so the returned reference stays
  // valid.
  static const QString filter =
      QStringLiteral("GeoTIFF Image Files (*.tif)|*.tif|") + QStringLiteral("JPEG Image Files (*.jpg)|*.jpg|");
  return filter;
}

/// Runs a read on the handle's image under its lock. When the file gives out under the read, as one on a card that was
/// taken out and put back, or the read throws, the image is opened anew from its path and the read tried once more.
template <typename Read>
int ReadWithOneReopen(FFHandle handle, Read read) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    // The shared pointer keeps the slot, and the mutex in it, alive during the read even if the
    // table lets go of it meanwhile. The lock is declared after it and so is released first.
    const std::shared_ptr<ImageSlot> slot = imaging::ImageFromHandle(handle);
    if (!slot) return kReadFailed;
    const std::lock_guard lock(slot->mutex);
    if (!slot->image) return kReadFailed;
    try {
      if (read(*slot->image)) return 1;
      // The file is sound but the read was refused: the answer is 0, and there is no second try.
      if (!slot->image->FileFailed()) return 0;
    } catch (const std::exception&) {
    }
    // Reached when the file failed or the read threw. The first pass reopens the image with the
    // slot's lock still held and goes round again; the second gives up, so there are at most two
    // reads and one reopening.
    if (attempt > 0 || !imaging::ReopenImageHandle(handle, *slot)) return kReadFailed;
  }
  return kReadFailed;
}

/// One size of an open image, or 0 for a handle that is not open.
unsigned FactOf(FFHandle handle, unsigned imaging::ImageFacts::*fact) {
  const auto facts = imaging::ImageFactsOfHandle(handle);
  // The member pointer picks the field, so the four size functions share one lookup and one answer
  // for a handle without facts.
  return facts ? (*facts).*fact : 0;
}

}  // namespace

extern "C" {

FFHandle FF_FileOpen(FFVariant path) {
  if (!path.HoldsString()) return imaging::kNoFile;
  // The last three characters are tested without the dot: `map.tif` is judged by `tif`.
  if (!imaging::CImage::IsImageExtension(QStringView(path.text).right(kExtensionLength))) return imaging::kNoFile;
  try {
    return imaging::OpenImageHandle(path.text);
  } catch (const std::exception&) {
    return imaging::kNoFile;
  }
}

bool FF_FileClose(FFHandle handle) {
  return imaging::CloseImageHandle(handle);
}

int FF_GetLastError() {
  return int(imaging::GetLastImageError());
}

FFVariant FF_FileFilter() {
  return FFVariant::FromString(FileFilter());
}

unsigned FF_GetNumColumns(FFHandle handle) {
  return FactOf(handle, &imaging::ImageFacts::columns);
}

unsigned FF_GetNumRows(FFHandle handle) {
  return FactOf(handle, &imaging::ImageFacts::rows);
}

unsigned FF_GetBitsPerPixel(FFHandle handle) {
  return FactOf(handle, &imaging::ImageFacts::bitsPerPixel);
}

unsigned FF_GetNumComponents(FFHandle handle) {
  return FactOf(handle, &imaging::ImageFacts::components);
}

bool FF_ImageToMap(FFHandle handle, double column, double row, double* x, double* y) {
  const auto facts = imaging::ImageFactsOfHandle(handle);
  // The outputs are written only once the transform has succeeded, so on false the caller's
  // variables keep their values.
  if (!facts || !x || !y) return false;
  const auto point = facts->georeference.ForwardTransform(imaging::CPoint2D(column, row));
  if (!point) return false;
  *x = point->x();
  *y = point->y();
  return true;
}

bool FF_MapToImage(FFHandle handle, double x, double y, double* column, double* row) {
  const auto facts = imaging::ImageFactsOfHandle(handle);
  if (!facts || !column || !row) return false;
  const auto point = facts->georeference.ReverseTransform(imaging::CPoint2D(x, y));
  if (!point) return false;
  *column = point->x();
  *row = point->y();
  return true;
}

FFBitmap* FF_CreateDIB(FFHandle handle, FFDeviceContext surface, unsigned rows, unsigned columns, bool align) {
  const std::shared_ptr<ImageSlot> slot = imaging::ImageFromHandle(handle);
  if (!slot) return nullptr;
  try {
    const std::lock_guard lock(slot->mutex);
    // Releasing the pointer passes ownership of the bitmap to the host.
    return slot->image ? slot->image->CreateDIB(surface, rows, columns, align).release() : nullptr;
  } catch (const std::exception&) {
    return nullptr;
  }
}

int FF_ReadRectToDIBDouble(FFHandle handle, FFBitmap* bitmap, unsigned row, unsigned column, unsigned rows,
                           unsigned columns, double sourceRow, double sourceColumn, double sourceRows,
                           double sourceColumns, double columnStep, double rowStep, void* context) {
  // Without a bitmap nothing is read, but the answer still tells a known handle (0) from an
  // unknown one (-1).
  if (!bitmap) return imaging::ImageFromHandle(handle) ? 0 : kReadFailed;
  return ReadWithOneReopen(handle, [&](imaging::CImage& image) {
    return image.ReadRectToDIB(*bitmap, row, column, rows, columns, sourceRow, sourceColumn, sourceRows, sourceColumns,
                               columnStep, rowStep, context);
  });
}

int FF_ReadRectToDIB(FFHandle handle, FFBitmap* bitmap, unsigned row, unsigned column, unsigned rows, unsigned columns,
                     unsigned sourceRow, unsigned sourceColumn, unsigned sourceRows, unsigned sourceColumns,
                     double columnStep, double rowStep, void* context) {
  // Whole pixel positions convert to double exactly, so both functions read the same rectangle for
  // the same numbers.
  return FF_ReadRectToDIBDouble(handle, bitmap, row, column, rows, columns, double(sourceRow), double(sourceColumn),
                                double(sourceRows), double(sourceColumns), columnStep, rowStep, context);
}

bool FF_IsGeodetic(FFHandle /*handle*/) {
  return false;
}

}  // extern "C"
