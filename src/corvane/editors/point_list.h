#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include <QString>

#include "corvane/namespace.h"

namespace corvane {

class CCorvaneDoc;
class CPointRecord;

/// Which points the job's point list shows; the values are the places in its list of filters.
enum class PointListFilter { Live = 0, Deleted = 1, All = 2, DesignOrStaked = 3, StakedDesign = 4, Staked = 5 };

/// What the point list searches by; the values are those of the find prompt.
enum class PointSearch { Name = 0, Description = 1, Code = 2 };

/// Point-name order; among equal names the point with the lower metadata id comes first.
[[nodiscard]] bool IsBeforeInPointList(const CPointRecord& first, const CPointRecord& second);
[[nodiscard]] bool PassesFilter(const CPointRecord& point, PointListFilter filter);

/// The points that the job's point list shows, in its order. The job owns the points; this only borrows them, so it
/// must be filled again after anything that may destroy one.
class ShownPoints {
 public:
  void Fill(const CCorvaneDoc& document, PointListFilter filter);
  /// Puts a changed or new point at its place, and drops one that the filter no longer lets through.
  void Update(CPointRecord& point);

  [[nodiscard]] PointListFilter GetFilter() const { return m_filter; }
  [[nodiscard]] std::size_t size() const { return m_points.size(); }
  [[nodiscard]] bool empty() const { return m_points.empty(); }
  [[nodiscard]] CPointRecord* At(std::size_t row) const { return row < m_points.size() ? m_points[row] : nullptr; }
  /// The points in their order, for a list control that reads them after each change.
  [[nodiscard]] const std::vector<CPointRecord*>& Points() const { return m_points; }
  [[nodiscard]] std::optional<std::size_t> IndexOf(const CPointRecord& point) const;
  /// The first point of that name, ignoring case.
  [[nodiscard]] std::optional<std::size_t> FindByName(const QString& name) const;
  /// Looks on from the row after `after` to the end, and then once more from the first row. A description matches when
  /// it contains the text, a code when it is the text; neither minds the case.
  [[nodiscard]] std::optional<std::size_t> FindNext(const CCorvaneDoc& document, std::optional<std::size_t> after,
                                                    PointSearch by, const QString& text) const;

 private:
  void Insert(CPointRecord& point);

  PointListFilter m_filter = PointListFilter::Live;
  std::vector<CPointRecord*> m_points;
};

}  // namespace corvane
