#pragma once

#include "corvane/jobdata/segments/segment.h"

namespace corvane {

/// A straight. Lengths and offsets are horizontal; the elevations of its ends are interpolated along it.
class CLineSegment final : public CSegment {
 public:
  CLineSegment() : CLineSegment(CLocation(), CLocation()) {}
  CLineSegment(const CLocation& start, const CLocation& end, bool isTangent = false, StationRange stations = {});
  CLineSegment(const CLocation& start, double direction, double length, bool isTangent = false,
               StationRange stations = {});
  CLineSegment(CPointRecord& start, CPointRecord& end, StationRange stations = {});

  [[nodiscard]] std::unique_ptr<CSegment> Clone() const override;
  /// Unset when the ends coincide.
  [[nodiscard]] double GetEndDirection() const override;
  [[nodiscard]] double GetLength() const override;
  [[nodiscard]] std::optional<Normal> GetNormal() const override;
  [[nodiscard]] std::optional<StationPoint> LocationAtStation(double station) const override;
  [[nodiscard]] std::optional<Projection> ProjectPoint(const CLocation& point) const override;
  /// A line that runs along the segment gives the point itself, the start and the end.
  [[nodiscard]] std::vector<CLocation> IntersectWith(const CLocation& point, double direction) const override;
  [[nodiscard]] std::unique_ptr<CSegment> CreateOffset(double offset, QString& messages) const override;
  [[nodiscard]] std::unique_ptr<CSegment> SplitAtFraction(double fraction) override;

 private:
  void PlaceAt(const CLocation& start, double direction) override;
};

}  // namespace corvane
