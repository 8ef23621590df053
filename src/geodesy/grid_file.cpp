/*
 * Interpolates in grids of values held in a file or in memory, and uses pairs of grids to shift
 * points there and back. A position becomes a fractional row and column counted from the
 * south-west node; a square of nodes around it is copied out of a cached window, which is read
 * anew when the square leaves it, and curves run along the rows and then across them. The window,
 * the node buffer and the file stream belong to the grid and change even in const calls, so
 * Interpolate and Image take its mutex and the private steps rely on that.
 */
#include "geodesy/grid_file.h"

#include <cmath>
#include <map>
#include <tuple>

#include "geodesy/block/block_stream.h"

namespace geodesy {
namespace {

constexpr int kWindowNodes = 33;
// The length of the fixed arrays in NaturalSpline and Surface, to which InterpolateCurved caps the
// header's window size. It must not exceed kWindowNodes, or a square would not fit into the
// window.
constexpr int kMaxInterpolationNodes = 20;
constexpr int kMinCurvedNodes = 3;
constexpr double kNullTolerance = 1e-4;
constexpr double kPoleDegrees = 89.9999;
/// Takes up the rounding of a limit that went to radians and back.
constexpr double kLimitTolerance = 1e-12;
constexpr int kMaxShiftRounds = 10;

std::size_t Index(int value) {
  return static_cast<std::size_t>(value);
}

template <class Stored>
double ReadAs(BlockStream& stream) {
  Stored value{};
  stream(value);
  return value;
}

double ReadValue(BlockStream& stream, GridHeader::TypeFlag type) {
  switch (type) {
    case GridHeader::kByte:
      return ReadAs<std::uint8_t>(stream);
    case GridHeader::kInt16:
      return ReadAs<std::int16_t>(stream);
    case GridHeader::kInt32:
      return ReadAs<std::int32_t>(stream);
    case GridHeader::kFloat:
      return ReadAs<float>(stream);
    default:
      return ReadAs<double>(stream);
  }
}

// The first flag in this order wins, so a header with both the spline and the quadratic flag is
// treated as spline.
GridHeader::MethodFlag MethodOf(const GridHeader& header) {
  for (const auto method :
       {GridHeader::kBilinear, GridHeader::kSpline, GridHeader::kQuadratic, GridHeader::kSmoothBilinear}) {
    if ((header.methodFlags & method) != 0) return method;
  }
  return GridHeader::kBilinear;
}

// A NaN fails both comparisons, so Interpolate turns it away as outside the grid before it can
// reach a cast to int.
bool IsWithin(double value, double low, double high) {
  return value >= low - kLimitTolerance && value <= high + kLimitTolerance;
}

// Curves through values at 0, 1, 2, ..., evaluated at `at`.

double Line(std::span<const double> values, double at) {
  return std::lerp(values[0], values[1], at);
}

// The weight 3t² - 2t³ has no slope at either node, so neighbouring cells join without a kink. At
// 0.25 it is 0.15625.
double SmoothStep(std::span<const double> values, double at) {
  return Line(values, at * at * (3 - 2 * at));
}

// Newton's forward differences through the first three values: 0, 1, 4 at 1.5 give 1.5 + 0.75 =
// 2.25.
double Parabola(std::span<const double> values, double at) {
  return values[0] + (values[1] - values[0]) * at + at * (at - 1) / 2 * (values[2] - 2 * values[1] + values[0]);
}

// A cubic spline whose second derivative is 0 at both end nodes. The values 0, 1, 0 give a second
// derivative of -3 at the middle node, and 0.6875 at 0.5.
double NaturalSpline(std::span<const double> values, double at) {
  const std::size_t last = values.size() - 1;
  std::array<double, kMaxInterpolationNodes> curvature{};
  std::array<double, kMaxInterpolationNodes> carried{};
  // Forward elimination of the tridiagonal system. Until the loop below replaces it,
  // curvature[node] holds the factor of the next node's unknown, not a second derivative.
  for (std::size_t node = 1; node < last; ++node) {
    const double pivot = curvature[node - 1] / 2 + 2;
    curvature[node] = -0.5 / pivot;
    carried[node] = (3 * (values[node + 1] - 2 * values[node] + values[node - 1]) - carried[node - 1] / 2) / pivot;
  }
  for (std::size_t node = last - 1; node > 0; --node) {
    curvature[node] = curvature[node] * curvature[node + 1] + carried[node];
  }

  // A position on the last node belongs to the piece before it, since node + 1 must exist.
  const std::size_t node = std::min(static_cast<std::size_t>(at), last - 1);
  const double slope = values[node + 1] - values[node] - curvature[node] / 3 - curvature[node + 1] / 6;
  return Polynomial(at - static_cast<double>(node),
                    {values[node], slope, curvature[node] / 2, (curvature[node + 1] - curvature[node]) / 6});
}

using Curve = double (*)(std::span<const double>, double);

/// A curve along each row of a square of nodes, then one across the rows.
double Surface(Curve curve, std::span<const double> nodes, int size, double row, double column) {
  std::array<double, kMaxInterpolationNodes> alongRows{};
  for (std::size_t index = 0; index < Index(size); ++index) {
    alongRows[index] = curve(nodes.subspan(index * Index(size), Index(size)), column);
  }
  return curve(std::span(alongRows).first(Index(size)), row);
}

}  // namespace

Result<tGridFile::Shared> tGridFile::Open(const GridReference& reference, const FileLocator& locate) {
  if (reference.image.empty()) {
    const auto path = locate(reference.fileName);
    if (!path) return Status::GridFileUnreadable;
    return OpenFile(*path);
  }
  const auto header = GridHeader::Read(reference.image);
  if (!header) return header.GetStatus();
  // ReadAt copies from an image without checking bounds, so the size that the header claims has to
  // fit before the grid is handed out.
  if (header->FileSize() > reference.image.size()) return Status::NotAGridFile;
  std::shared_ptr<tGridFile> grid(new tGridFile);
  grid->m_header = *header;
  grid->m_image = reference.image;
  return Shared(grid);
}

// Callers that name the same file and offset share one grid while any of them holds it, since the
// map keeps weak pointers only. Size and modification time are part of the key, so a file replaced
// under the same name is opened afresh.
Result<tGridFile::Shared> tGridFile::OpenFile(const std::filesystem::path& path, std::size_t offset) {
  using Identity = std::tuple<std::filesystem::path, std::size_t, std::uintmax_t, std::filesystem::file_time_type>;
  static std::mutex mutex;
  static std::map<Identity, std::weak_ptr<const tGridFile>> openGrids;

  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return Status::GridFileUnreadable;
  const Identity identity{path, offset, size, std::filesystem::last_write_time(path, error)};

  // Held until the grid is entered, so that two threads asking for the same file do not both open
  // it.
  const std::scoped_lock lock(mutex);
  std::erase_if(openGrids, [](const auto& entry) { return entry.second.expired(); });
  // For an unknown key, operator[] adds an empty entry. If opening then fails, the next call
  // sweeps that entry out as expired.
  if (Shared open = openGrids[identity].lock()) return open;

  std::shared_ptr<tGridFile> grid(new tGridFile);
  grid->m_offset = offset;
  grid->m_file.rdbuf()->pubsetbuf(nullptr, 0);  // a row of the window is far shorter than a buffer
  grid->m_file.open(path, std::ios::binary);
  if (!grid->m_file) return Status::GridFileUnreadable;

  Bytes start(GridHeader::kSize);
  if (!grid->ReadAt(0, start)) return Status::NotAGridFile;
  const auto header = GridHeader::Read(start);
  if (!header) return header.GetStatus();
  if (offset + header->FileSize() > size) return Status::NotAGridFile;
  grid->m_header = *header;
  openGrids[identity] = grid;
  return Shared(grid);
}

Result<Bytes> tGridFile::Image() const {
  const std::scoped_lock lock(m_mutex);
  Bytes image(m_header.FileSize());
  if (!ReadAt(0, image)) return Status::GridFileUnreadable;
  return image;
}

Result<double> tGridFile::Interpolate(double first, double second) const {
  const bool inDegrees = !m_header.Has(GridHeader::kInGridUnits);
  // The sign changes before the wrap and the comparison with the limits, which are in the grid's
  // own sense.
  if ((m_header.coordinateFlags & GridHeader::kWestPositive) != 0) second = -second;
  if (inDegrees) {
    first = ToDegrees(first);
    second = ToDegrees(second);
    // Tries the same meridian a full turn away: in a grid from 170 to 190 degrees, a longitude of
    // -175 becomes 185 and lies inside.
    if (second < m_header.west - kLimitTolerance) second += 360;
    if (second > m_header.east + kLimitTolerance) second -= 360;
  }
  if (!IsWithin(first, m_header.south, m_header.north) || !IsWithin(second, m_header.west, m_header.east)) {
    return Status::OutsideGrid;
  }
  // All meridians meet at a pole, so one value from the header serves there. The limits were
  // tested first, so a grid that ends short of the pole still gives OutsideGrid.
  if (m_header.Has(GridHeader::kHasNorthPole) && first > kPoleDegrees) return m_header.northPoleValue;
  if (m_header.Has(GridHeader::kHasSouthPole) && first < -kPoleDegrees) return m_header.southPoleValue;

  const std::scoped_lock lock(m_mutex);
  // Clamping brings a place admitted only by the tolerance back onto the edge node, so that no row
  // or column is negative or past the last.
  return InterpolateAtNode(
      std::clamp((first - m_header.south) / m_header.rowSpacing, 0.0, m_header.RowsWithin() - 1.0),
      std::clamp((second - m_header.west) / m_header.columnSpacing, 0.0, m_header.ColumnsWithin() - 1.0));
}

/// Near an edge or a gap, where the grid's own method lacks nodes, the value is bilinear.
Result<double> tGridFile::InterpolateAtNode(double row, double column) const {
  if (MethodOf(m_header) != GridHeader::kBilinear && m_header.windowSize >= kMinCurvedNodes) {
    const auto value = InterpolateCurved(row, column);
    // OutsideGrid means that the square of nodes crossed the edge or held a gap, where the smaller
    // cell may still do. Other failures, such as an unreadable file, are passed on.
    if (value.GetStatus() != Status::OutsideGrid) return value;
  }
  return InterpolateInCell(row, column, false);
}

Result<double> tGridFile::InterpolateCurved(double row, double column) const {
  const int size = std::min<int>(m_header.windowSize, kMaxInterpolationNodes);
  // An even square has as many nodes on either side of the position: size 4 at 10.3 starts at 9
  // and ends at 12. An odd one is centred on the nearest node: size 3 takes 9 to 11 at 10.3, and
  // 10 to 12 at 10.7. The cast truncates towards zero, so size 3 at 0.3 starts at 0 and stays
  // inside.
  const auto firstNode = [size](double at) { return static_cast<int>(size % 2 == 0 ? at : at - 0.5) - (size / 2 - 1); };
  const NodeSquare square{firstNode(row), firstNode(column), size};
  if (square.row < 0 || square.column < 0 || square.row + size > m_header.RowsWithin() ||
      square.column + size > m_header.ColumnsWithin()) {
    return Status::OutsideGrid;
  }
  const GridHeader::MethodFlag method = MethodOf(m_header);
  // Uses just the four nodes of the cell, but comes after the test of the square, so near an edge
  // this method too gives way to the plain bilinear one.
  if (method == GridHeader::kSmoothBilinear) return InterpolateInCell(row, column, true);

  const auto nodes = Nodes(square);
  if (!nodes) return nodes.GetStatus();
  return Surface(method == GridHeader::kSpline ? NaturalSpline : Parabola, *nodes, size, row - square.row,
                 column - square.column);
}

Result<double> tGridFile::InterpolateInCell(double row, double column, bool smooth) const {
  // A place on the last row or column falls in the last cell, at its far side: with 101 rows, row
  // 100 becomes cell 99 at position 1.
  const NodeSquare cell{std::min(static_cast<int>(row), m_header.RowsWithin() - 2),
                        std::min(static_cast<int>(column), m_header.ColumnsWithin() - 2), 2};
  const auto nodes = Nodes(cell);
  if (!nodes) return nodes.GetStatus();
  return Surface(smooth ? SmoothStep : Line, *nodes, cell.size, row - cell.row, column - cell.column);
}

/// Valid until the next call. A node without data counts as lying outside the grid.
Result<std::span<const double>> tGridFile::Nodes(const NodeSquare& square) const {
  if (!MoveWindowOver(square)) return Status::GridFileUnreadable;
  m_nodes.clear();
  for (int row = square.row; row < square.row + square.size; ++row) {
    // The window is stored row by row. With 33 columns and its first node at row 10, column 20, a
    // square at row 12, column 25 starts at 2 * 33 + 5 = 71.
    const int start = (row - m_window.firstRow) * m_window.columns + square.column - m_window.firstColumn;
    m_nodes.insert(m_nodes.end(), m_window.values.begin() + start, m_window.values.begin() + start + square.size);
  }
  // NaN and infinity count as gaps even in a grid that declares no null value.
  const auto isMissing = [this](double value) {
    return !std::isfinite(value) ||
           (m_header.Has(GridHeader::kHasNulls) && std::abs(value - m_header.nullValue) < kNullTolerance);
  };
  if (std::any_of(m_nodes.begin(), m_nodes.end(), isMissing)) return Status::OutsideGrid;
  return std::span<const double>(m_nodes);
}

bool tGridFile::MoveWindowOver(const NodeSquare& square) const {
  const auto covers = [&square](int first, int count, int wanted) {
    return wanted >= first && wanted + square.size <= first + count;
  };
  if (covers(m_window.firstRow, m_window.rows, square.row) &&
      covers(m_window.firstColumn, m_window.columns, square.column)) {
    return true;
  }

  // Filled aside and moved in when complete, so a failed read leaves the previous window usable.
  Window window;
  window.rows = std::min(kWindowNodes, m_header.RowsWithin());
  window.columns = std::min(kWindowNodes, m_header.ColumnsWithin());
  // Centres the window on the square, so that nearby places need no new read: a square of 4 gets
  // 14 nodes before it. At the grid's edge the clamps push the window inwards instead of
  // shortening it.
  const int margin = (kWindowNodes - square.size) / 2;
  window.firstRow = std::clamp(square.row - margin, 0, m_header.RowsWithin() - window.rows);
  window.firstColumn = std::clamp(square.column - margin, 0, m_header.ColumnsWithin() - window.columns);
  for (int row = window.firstRow; row < window.firstRow + window.rows; ++row) {
    if (!ReadWindowRow(window, row)) return false;
  }
  m_window = std::move(window);
  return true;
}

bool tGridFile::ReadWindowRow(Window& window, int row) const {
  // Rows of the window run northwards whatever the order in the file. In a file that starts in the
  // north, row 0 of 101 is file row 100.
  const int fileRow = (m_header.rowFlags & GridHeader::kSouthFirst) != 0 ? row : m_header.RowsWithin() - 1 - row;
  // Steps by the header's full column count, while the window itself keeps to ColumnsWithin().
  const std::size_t firstValue = Index(fileRow) * Index(m_header.columns) + Index(window.firstColumn);
  Bytes bytes(Index(window.columns) * m_header.ValueSize());
  if (!ReadAt(GridHeader::kSize + firstValue * m_header.ValueSize(), bytes)) return false;

  // Values enter the window already divided, so it is the quotient that Nodes() compares with the
  // null value.
  const double divisor = m_header.Has(GridHeader::kDivided) ? m_header.divisor : 1;
  BlockStream stream(bytes, m_header.swapped);
  while (!stream.Unread().empty()) window.values.push_back(ReadValue(stream, m_header.ValueType()) / divisor);
  return true;
}

// The position counts from the start of this grid's header, and m_offset is added for a file only.
// The caller holds m_mutex, except in OpenFile, where no one else has the grid yet.
bool tGridFile::ReadAt(std::size_t position, std::span<std::uint8_t> bytes) const {
  if (!m_image.empty()) {
    std::copy_n(m_image.data() + position, bytes.size(), bytes.begin());
    return true;
  }
  // An earlier failed read leaves its error bits set, and seeking and reading would go on failing
  // until they are cleared.
  m_file.clear();
  m_file.seekg(static_cast<std::streamoff>(m_offset + position));
  return m_file.read(reinterpret_cast<char*>(bytes.data()), std::ssize(bytes)).good();
}

Result<GridPair> GridPair::Open(const GridReference& first, const GridReference& second, const FileLocator& locate) {
  const auto firstGrid = tGridFile::Open(first, locate);
  if (!firstGrid) return firstGrid.GetStatus();
  const auto secondGrid = tGridFile::Open(second, locate);
  if (!secondGrid) return secondGrid.GetStatus();
  return GridPair{*firstGrid, *secondGrid};
}

// The two grids lie one after the other behind the header: with a header of 100 bytes and a first
// grid of 5000, the eastings start at 5100.
Result<GridPair> GridPair::OpenBehindHeader(const std::string& name, std::size_t headerSize,
                                            const FileLocator& locate) {
  const auto path = locate(name);
  if (!path) return Status::GridFileUnreadable;
  const auto northings = tGridFile::OpenFile(*path, headerSize);
  if (!northings) return northings.GetStatus();
  const auto eastings = tGridFile::OpenFile(*path, headerSize + (*northings)->Header().FileSize());
  if (!eastings) return eastings.GetStatus();
  return GridPair{*northings, *eastings};
}

Result<GridPoint> GridPair::Interpolate(double firstCoordinate, double secondCoordinate) const {
  const auto northward = first->Interpolate(firstCoordinate, secondCoordinate);
  if (!northward) return northward.GetStatus();
  const auto eastward = second->Interpolate(firstCoordinate, secondCoordinate);
  if (!eastward) return eastward.GetStatus();
  return GridPoint{*northward, *eastward};
}

Result<GridPoint> GridPair::AddShift(const GridPoint& point) const {
  // A national grid's correction moves a point by a hundred metres or so and a site's by less: a shift beyond a
  // kilometre, or a node of the largest float, comes of a damaged or foreign file, and would carry the point away.
  constexpr double kLargestShiftMetres = 1000;
  const auto shift = Interpolate(point.northing, point.easting);
  if (!shift) return shift;
  const auto isWithin = [](double value) { return std::abs(value) <= kLargestShiftMetres; };  // false for NaN
  if (!isWithin(shift->northing) || !isWithin(shift->easting)) return Status::GridFileUnreadable;
  return point + *shift;
}

// Finds the point that AddShift carries to `shifted` by repeated correction, as the shift is known
// only at the unshifted place. With a constant shift of 5 m, 105 reaches 110 and is corrected to
// 100, which reaches 105 and is returned. An estimate that falls outside the grid on the way ends
// the search with that status.
Result<GridPoint> GridPair::RemoveShift(const GridPoint& shifted) const {
  GridPoint estimate = shifted;
  for (int round = 0; round < kMaxShiftRounds; ++round) {
    const auto reached = AddShift(estimate);
    if (!reached) return reached;
    const GridPoint miss = *reached - shifted;
    estimate = estimate - miss;
    // The test follows the correction, so the result already includes the last miss.
    if (std::hypot(miss.northing, miss.easting) < kLengthToleranceMetres) return estimate;
  }
  return Status::ShiftGridNoConvergence;
}

}  // namespace geodesy
