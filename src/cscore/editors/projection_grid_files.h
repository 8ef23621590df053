#pragma once

// The projection-grid components: they make a combined projection grid (".pjg") or a projection shift grid (".sgf")
// in the resource directory from an ASCII file, and read what such a grid says of its coverage and orientation.
//
// The ASCII file has, after any lines that begin with "#": the south, north, west and east limits and the counts of
// rows and columns; then whether northings grow southwards and eastings westwards (0 or 1); then, from the south row
// up and each row from west to east, the northing and easting of each node (a combined grid, whose limits are degrees)
// or their shifts (a shift grid, whose limits are metres).

#include <cstdint>

#include <QString>

#include "cscore/namespace.h"

namespace cscore {

inline constexpr char kCombinedProjectionGridId[] = "Morwick.ProjectionGridGenerator.CombinedProjectionGridFile";
inline constexpr char kShiftGridFileId[] = "Morwick.ProjectionGridGenerator.ShiftGridFile";

/// What the grid components answer; a code with its top bit set is a failure.
enum class tGridResult : std::uint32_t {
  Ok = 0,
  Failed = 0x80004005,
  GridExists = 0x80070050,
  InvalidAsciiFormat = 0x81180001,
  AsciiFileNotFound = 0x81180002,
  NoGrid = 0x81180003,
  CannotCreateFile = 0x81180005,
};
constexpr bool Failed(tGridResult result) {
  return (static_cast<std::uint32_t>(result) & 0x80000000u) != 0;
}

/// A grid that is read from an ASCII file and written, or opened from the resource directory.
class IProjectionGridFile {
 public:
  virtual ~IProjectionGridFile() = default;

  [[nodiscard]] virtual tGridResult ImportAsciiFile(const QString& path) = 0;
  /// The grid file's path without its extension.
  [[nodiscard]] virtual tGridResult OpenGrid(const QString& pathWithoutExtension) = 0;
  /// Writes the imported grid into the resource directory under that name and the component's extension.
  [[nodiscard]] virtual tGridResult WriteGrid(const QString& name, bool overwrite) = 0;
};

/// A grid that also carries a description.
class IDescribedGridFile {
 public:
  virtual ~IDescribedGridFile() = default;

  [[nodiscard]] virtual tGridResult WriteGrid(const QString& name, const QString& description, bool overwrite) = 0;
};

/// The orientation of an imported or opened grid.
class IGridOrientation {
 public:
  virtual ~IGridOrientation() = default;

  [[nodiscard]] virtual tGridResult IsSouthPositive(bool& south) const = 0;
  [[nodiscard]] virtual tGridResult IsWestPositive(bool& west) const = 0;
};

/// The limits of an imported or opened combined projection grid, in radians.
class ICombinedProjectionGrid : public IGridOrientation {
 public:
  [[nodiscard]] virtual tGridResult GetWest(double& west) const = 0;
  [[nodiscard]] virtual tGridResult GetEast(double& east) const = 0;
  [[nodiscard]] virtual tGridResult GetSouth(double& south) const = 0;
  [[nodiscard]] virtual tGridResult GetNorth(double& north) const = 0;
};

}  // namespace cscore
