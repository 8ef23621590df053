#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <QString>

#include "basemaps/namespace.h"
#include "geometry/elements/element.h"
#include "imaging/format_plugin.h"

namespace basemaps {

/// What a vector plug-in answers through `FF_GetLastError`. The program reads 2 to 6 as no error.
enum class VectorError : int {
  None = 0,
  CannotOpen = 1,             ///< the file is missing or cannot be read
  NotUnderstood = 8,          ///< damaged, cut off, or of a version that is not read
  OtherDatum = 9,             ///< in longitude and latitude on a datum that lies apart from WGS 84
  OtherMeridianOrUnits = 10,  ///< in longitude and latitude from a meridian other than Greenwich, or in mixed units
};

/// A drawing read whole when its file is opened, so that damage is told there and never taken for the end of the
/// file. Elements are in the file's own units.
using Drawing = std::vector<std::unique_ptr<geometry::CCADElement>>;

/// Reads a drawing from the bytes of its file. On failure it says why.
using BytesReader = bool (*)(const QByteArray& bytes, Drawing& drawing, VectorError& error);
/// Reads the file whole and hands its bytes on; CannotOpen when it cannot be read.
[[nodiscard]] bool ReadDrawingFile(const QString& path, BytesReader read, Drawing& drawing, VectorError& error);

/// Reads the file at the path, which the plug-in has already found on disk. On failure it says why.
using DrawingReader = std::function<bool(const QString& path, Drawing& drawing, VectorError& error)>;

/// Whether the file at the path, which the plug-in has already found on disk, gives longitude and latitude.
using GeodeticTest = std::function<bool(const QString& path)>;

/// The open files of one vector plug-in and what its `FF_` functions answer about them. The program opens and closes
/// files on its user-interface thread, but the table takes a lock all the same.
class VectorPlugin {
 public:
  /// `filter` is for the file dialog: pairs of a description and a pattern, each ended by "|". `geodetic` is the
  /// answer before a file is open; a file whose own companions say so is geodetic by `isGeodeticFile`.
  VectorPlugin(QString filter, bool geodetic, DrawingReader read, GeodeticTest isGeodeticFile = {})
      : m_filter(std::move(filter)),
        m_geodetic(geodetic),
        m_read(std::move(read)),
        m_isGeodeticFile(std::move(isGeodeticFile)) {}

  /// The path may differ in case from the file on disk, and may hold backslashes.
  imaging::FFHandle Open(const imaging::FFVariant& path);
  bool Close(imaging::FFHandle file);
  [[nodiscard]] imaging::FFVariant Filter() const { return imaging::FFVariant::FromString(m_filter); }
  [[nodiscard]] int LastError() const;
  /// Asked of every handle, -1 included: whether the coordinates are longitude and latitude in degrees, of the open
  /// file or, for any other handle, of the plug-in's files.
  [[nodiscard]] bool IsGeodetic(imaging::FFHandle file) const;
  /// The next element, which the caller then owns; null at the end and for a bad handle.
  geometry::CCADElement* ReadFeature(imaging::FFHandle file);
  /// In per cent.
  [[nodiscard]] int GetLoadProgress(imaging::FFHandle file) const;

 private:
  struct OpenDrawing {
    Drawing elements;
    bool geodetic = false;
    std::size_t next = 0;
  };

  const QString m_filter;
  const bool m_geodetic;
  const DrawingReader m_read;
  const GeodeticTest m_isGeodeticFile;

  mutable std::mutex m_mutex;
  std::map<imaging::FFHandle, OpenDrawing> m_files;
  imaging::FFHandle m_nextHandle = 0;
  VectorError m_lastError = VectorError::None;
};

}  // namespace basemaps
