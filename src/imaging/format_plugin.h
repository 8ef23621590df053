#pragma once

#include <cstdint>
#include <type_traits>

#include <QImage>
#include <QString>

class QPainter;

namespace geometry {
class CCADElement;
}

// The edge between the program and its base-map format plug-ins: the values that cross it, and the table of `FF_`
// functions that the program looks up by name in a loaded plug-in. The raster plug-in and the vector plug-ins export
// the same names, so a plug-in is loaded with local symbol scope and linked to bind its own calls to itself; the
// program never links one.
namespace imaging {

/// An open file of one plug-in; each plug-in numbers its own. Negative for none.
using FFHandle = std::int32_t;
inline constexpr FFHandle kNoFile = -1;

/// The type of an FFVariant, numbered as the plug-in interface numbers variant types.
enum class FFVariantType : std::uint16_t { Empty = 0, String = 8 };

/// A small tagged value: the path into `FF_FileOpen` and the filter out of `FF_FileFilter`. A plug-in refuses a path of
/// any type but String. The text is a value, so neither side frees anything.
struct FFVariant {
  FFVariantType type = FFVariantType::Empty;
  QString text;

  static FFVariant FromString(const QString& value) { return {FFVariantType::String, value}; }
  bool HoldsString() const { return type == FFVariantType::String; }
};

/// A bitmap that a raster plug-in makes with `FF_CreateDIB` and fills with `FF_ReadRectToDIBDouble`: Format_Mono for 1
/// bit, Format_Indexed8 with a colour table for 4 and 8 bits (4-bit pixels are widened to bytes), Format_BGR888 for 24
/// bits. Line 0 is the top. The caller owns it and deletes it. It is no QPixmap, since base maps are drawn on a worker
/// thread.
using FFBitmap = QImage;

/// The drawing surface that a bitmap is made for. It may be null: the bitmap does not depend on it.
using FFDeviceContext = QPainter*;

/// The raster plug-in's codes for `FF_GetLastError`.
enum class FFImageError : int {
  None = 0,
  NoGeoreference = 3,     // neither GeoTIFF model tags nor a world file
  UnsupportedFormat = 4,  // a compression, sample layout or depth that the plug-in does not read
  NotOnAGrid = 5,         // GeoTIFF keys that place it in longitude and latitude, or in a unit that is not read
  TooLarge = 6,           // decoding it would need more memory than any base map may take
};

/// Where a plug-in is meant to serve: it binds for a use only when it exports every function that the use requires.
enum class FFUse { Vector, Raster };

/// The `FF_` functions of one loaded plug-in. Those a use does not need stay null.
struct FFFunctions {
  // Both uses.
  using FileOpen = FFHandle (*)(FFVariant path);
  using FileClose = bool (*)(FFHandle file);
  using FileFilter = FFVariant (*)();
  using GetLastError = int (*)();
  using IsGeodetic = bool (*)(FFHandle file);

  // Vector plug-ins. `FF_ReadFeature` hands over the next element, which the caller then owns; null at the end.
  using ReadFeature = geometry::CCADElement* (*)(FFHandle file, bool flag);
  using GetLoadProgress = int (*)(FFHandle file);  // per cent
  using HasRandomAccess = bool (*)(FFHandle file);

  // Raster plug-ins. Sizes are pixels; 0 for a handle that is not open.
  using GetNumColumns = unsigned (*)(FFHandle file);
  using GetNumRows = unsigned (*)(FFHandle file);
  using GetBitsPerPixel = unsigned (*)(FFHandle file);
  using GetNumComponents = unsigned (*)(FFHandle file);
  /// Column and row to easting and northing, or back; false for an image without a georeference.
  using ImageToMap = bool (*)(FFHandle file, double column, double row, double* x, double* y);
  using MapToImage = bool (*)(FFHandle file, double x, double y, double* column, double* row);
  /// A new bitmap of `rows` by `columns` in the image's pixel format, widened to whole 32-bit words a line when `align`
  /// is set; null on failure.
  using CreateDIB = FFBitmap* (*)(FFHandle file, FFDeviceContext surface, unsigned rows, unsigned columns, bool align);
  /// Resamples `sourceRows` by `sourceColumns` of the image from (`sourceRow`, `sourceColumn`) into `rows` by `columns`
  /// of the bitmap from (`row`, `column`), nearest pixel. A step of 0 is the source size over the destination size. The
  /// context is the caller's and unused. 1 when filled, 0 when not, -1 for a bad handle or a failure after a reopen.
  using ReadRectToDIB = int (*)(FFHandle file, FFBitmap* bitmap, unsigned row, unsigned column, unsigned rows,
                                unsigned columns, unsigned sourceRow, unsigned sourceColumn, unsigned sourceRows,
                                unsigned sourceColumns, double columnStep, double rowStep, void* context);
  using ReadRectToDIBDouble = int (*)(FFHandle file, FFBitmap* bitmap, unsigned row, unsigned column, unsigned rows,
                                      unsigned columns, double sourceRow, double sourceColumn, double sourceRows,
                                      double sourceColumns, double columnStep, double rowStep, void* context);

  FileOpen fileOpen = nullptr;
  FileClose fileClose = nullptr;
  FileFilter fileFilter = nullptr;
  GetLastError getLastError = nullptr;
  IsGeodetic isGeodetic = nullptr;
  ReadFeature readFeature = nullptr;
  GetLoadProgress getLoadProgress = nullptr;
  HasRandomAccess hasRandomAccess = nullptr;
  GetNumColumns getNumColumns = nullptr;
  GetNumRows getNumRows = nullptr;
  GetBitsPerPixel getBitsPerPixel = nullptr;
  GetNumComponents getNumComponents = nullptr;
  ImageToMap imageToMap = nullptr;
  MapToImage mapToImage = nullptr;
  CreateDIB createDIB = nullptr;
  ReadRectToDIB readRectToDIB = nullptr;
  ReadRectToDIBDouble readRectToDIBDouble = nullptr;  // optional: called in place of readRectToDIB when present

  /// Looks every function up through `resolve`, a callable from a name such as "FF_FileOpen" to an address or null
  /// (QLibrary::resolve serves). True when all that `use` requires were found; otherwise the table is left empty.
  /// `FF_GetNumComponents` is looked up but required by neither use.
  template <typename Resolve>
  [[nodiscard]] bool Bind(FFUse use, Resolve&& resolve);

  /// The functions common to both uses are bound.
  bool IsBound() const { return fileOpen && fileClose && fileFilter && getLastError && isGeodetic; }
};

template <typename Resolve>
bool FFFunctions::Bind(FFUse use, Resolve&& resolve) {
  *this = {};
  bool complete = true;
  const auto take = [&](auto& function, const char* name, bool required) {
    function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(resolve(name));
    if (required && !function) complete = false;
  };
  const bool vector = use == FFUse::Vector;
  take(fileOpen, "FF_FileOpen", true);
  take(fileClose, "FF_FileClose", true);
  take(fileFilter, "FF_FileFilter", true);
  take(getLastError, "FF_GetLastError", true);
  take(isGeodetic, "FF_IsGeodetic", true);
  take(readFeature, "FF_ReadFeature", vector);
  take(getLoadProgress, "FF_GetLoadProgress", vector);
  take(hasRandomAccess, "FF_HasRandomAccess", vector);
  take(getNumColumns, "FF_GetNumColumns", !vector);
  take(getNumRows, "FF_GetNumRows", !vector);
  take(getBitsPerPixel, "FF_GetBitsPerPixel", !vector);
  take(getNumComponents, "FF_GetNumComponents", false);
  take(imageToMap, "FF_ImageToMap", !vector);
  take(mapToImage, "FF_MapToImage", !vector);
  take(createDIB, "FF_CreateDIB", !vector);
  take(readRectToDIB, "FF_ReadRectToDIB", !vector);
  take(readRectToDIBDouble, "FF_ReadRectToDIBDouble", false);
  if (!complete) *this = {};
  return complete;
}

}  // namespace imaging
