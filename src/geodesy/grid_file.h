#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>

#include "geodesy/grid_header.h"

namespace geodesy {

/// Finds the file that a coordinate system names. Empty when there is none.
using FileLocator = std::function<std::optional<std::filesystem::path>(const std::string& name)>;

/// An open geoid, datum or projection grid. Only a window of nodes round the last look-up is held as numbers, and the
/// rest stays in the file or image. Any thread may look values up.
class tGridFile {
 public:
  using Shared = std::shared_ptr<const tGridFile>;

  /// Uses the embedded image when there is one, and otherwise the named file.
  static Result<Shared> Open(const GridReference& reference, const FileLocator& locate);
  /// The grid that begins `offset` bytes into a file. All who open an unchanged file share one object.
  static Result<Shared> OpenFile(const std::filesystem::path& path, std::size_t offset = 0);

  const GridHeader& Header() const { return m_header; }

  /// The value at a latitude and longitude in radians or, in a grid in grid units, at a northing and easting.
  Result<double> Interpolate(double first, double second) const;

  /// The whole file, to be embedded in a block.
  Result<Bytes> Image() const;

 private:
  /// A square of nodes, by row from the south and column from the west.
  struct NodeSquare {
    int row = 0;
    int column = 0;
    int size = 0;
  };

  struct Window {
    int firstRow = 0;
    int firstColumn = 0;
    int rows = 0;
    int columns = 0;
    std::vector<double> values;
  };

  tGridFile() = default;

  bool ReadAt(std::size_t position, std::span<std::uint8_t> bytes) const;
  bool MoveWindowOver(const NodeSquare& square) const;
  bool ReadWindowRow(Window& window, int row) const;
  Result<std::span<const double>> Nodes(const NodeSquare& square) const;
  Result<double> InterpolateAtNode(double row, double column) const;
  Result<double> InterpolateCurved(double row, double column) const;
  Result<double> InterpolateInCell(double row, double column, bool smooth) const;

  GridHeader m_header;
  Bytes m_image;
  std::size_t m_offset = 0;

  mutable std::mutex m_mutex;
  mutable std::ifstream m_file;
  mutable Window m_window;
  mutable std::vector<double> m_nodes;
};

/// Two grids that together give a pair of values: the two shifts of a position, or its northing and easting.
struct GridPair {
  tGridFile::Shared first;
  tGridFile::Shared second;

  static Result<GridPair> Open(const GridReference& first, const GridReference& second, const FileLocator& locate);
  /// From a file that holds the two one after the other, behind a header of its own.
  static Result<GridPair> OpenBehindHeader(const std::string& name, std::size_t headerSize, const FileLocator& locate);

  Result<GridPoint> Interpolate(double firstCoordinate, double secondCoordinate) const;

  // For northing and easting shifts that are tabulated by the unshifted coordinates.
  Result<GridPoint> AddShift(const GridPoint& point) const;
  Result<GridPoint> RemoveShift(const GridPoint& shifted) const;
};

/// The sizes of the headers before the northing grid and the easting grid of a ".pjg" and a ".sgf" file.
inline constexpr std::size_t kCombinedGridHeaderSize = 191;
inline constexpr std::size_t kShiftGridHeaderSize = 188;

}  // namespace geodesy
