#pragma once

#include "corvane/jobdata/segments/segment.h"

namespace corvane {

/// A piece of a profile. Its stations say where it lies and the elevations of its ends how high; a free one is drawn
/// with the distance along the profile in x.
class CVerticalSegment : public CSegment {
 public:
  [[nodiscard]] double GetLength() const override;
  void RaiseBy(double heightDifference) override;

 protected:
  using CSegment::CSegment;

  /// The place a fraction of the way from start to end, on the profile, with the grade there.
  struct Cut {
    CLocation location;
    double grade = 0.0;
  };
  [[nodiscard]] std::optional<Cut> FindCut(double fraction) const;
};

/// A constant grade.
class CVerticalLineSegment final : public CVerticalSegment {
 public:
  CVerticalLineSegment(const CLocation& start, const CLocation& end, StationRange stations = {});
  CVerticalLineSegment(CPointRecord& start, CPointRecord& end, StationRange stations = {});

  /// Unset without a length or without both elevations.
  [[nodiscard]] double GetGrade() const;

  [[nodiscard]] std::unique_ptr<CSegment> Clone() const override;
  [[nodiscard]] std::optional<ProfilePoint> ElevationAtStation(double station) const override;
  [[nodiscard]] std::unique_ptr<CSegment> SplitAtFraction(double fraction) override;
};

/// A parabolic vertical curve between two grades, which are ratios.
class CVerticalArcSegment final : public CVerticalSegment {
 public:
  CVerticalArcSegment(const CLocation& start, const CLocation& end, double startGrade, double endGrade,
                      StationRange stations = {});

  [[nodiscard]] double GetStartGrade() const { return m_startGrade; }
  [[nodiscard]] double GetEndGrade() const { return m_endGrade; }

  [[nodiscard]] std::unique_ptr<CSegment> Clone() const override;
  [[nodiscard]] std::optional<ProfilePoint> ElevationAtStation(double station) const override;
  [[nodiscard]] std::unique_ptr<CSegment> SplitAtFraction(double fraction) override;
  [[nodiscard]] bool IsEqualTo(const CSegment& other) const override;

 private:
  double m_startGrade;
  double m_endGrade;
};

/// A circular vertical curve in the (x, z) plane. Its inclinations are angles above the horizontal, not ratios: the arc
/// tangents of the grades. The PVI is where its tangents meet.
class CVerticalCircCurveSegment final : public CVerticalSegment {
 public:
  CVerticalCircCurveSegment(const CLocation& start, const CLocation& intersection, const CLocation& end,
                            const CLocation& centre, double startInclination, double endInclination, double radius,
                            StationRange stations = {});
  /// Works out the PVI and the centre.
  CVerticalCircCurveSegment(const CLocation& start, const CLocation& end, double startInclination,
                            double endInclination, double radius, StationRange stations = {});

  [[nodiscard]] double GetRadius() const { return m_radius; }
  [[nodiscard]] double GetStartInclination() const { return m_startInclination; }
  [[nodiscard]] double GetEndInclination() const { return m_endInclination; }
  [[nodiscard]] const CLocation& GetIntersectionPoint() const { return m_intersection; }
  [[nodiscard]] const CLocation& GetCenter() const { return m_centre; }
  /// The station of the PVI.
  [[nodiscard]] double GetIntersectionStation() const;

  [[nodiscard]] std::unique_ptr<CSegment> Clone() const override;
  [[nodiscard]] std::optional<ProfilePoint> ElevationAtStation(double station) const override;
  void Translate(double direction, double distance) override;
  void RaiseBy(double heightDifference) override;
  [[nodiscard]] std::unique_ptr<CSegment> SplitAtFraction(double fraction) override;
  [[nodiscard]] bool IsEqualTo(const CSegment& other) const override;

 private:
  double m_radius;
  double m_startInclination;
  double m_endInclination;
  CLocation m_intersection;
  CLocation m_centre;
  double m_startToCentre;  ///< In x. Held apart because linking to job points puts an easting into the start's x.
};

}  // namespace corvane
