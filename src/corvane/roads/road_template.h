#pragma once

// The cross section of one side of a road, from the centreline outward: segments, innermost first, each with a width
// and a cross slope or a rise, and the side slopes in cut and in fill beyond the last one. Metres and ratios.

#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "corvane/core/location.h"
#include "corvane/roads/road_definition.h"

namespace corvane {

class CPolyRecord;

/// Whether a segment's value is its cross slope or its rise.
enum class SegmentValue { Rise = 0, Slope = 1 };

/// One segment of a template. Its rise is its slope times its width; the value it was given is kept as given.
class CRoadTemplateSegment {
 public:
  CRoadTemplateSegment() = default;
  explicit CRoadTemplateSegment(QString name) : m_name(std::move(name)) {}
  CRoadTemplateSegment(QString name, double width, double value, SegmentValue given);

  [[nodiscard]] const QString& GetName() const { return m_name; }
  void SetName(const QString& name) { m_name = name; }
  [[nodiscard]] double GetWidth() const { return m_width; }
  [[nodiscard]] double GetSlope() const { return m_slope; }
  [[nodiscard]] double GetRise() const { return m_rise; }
  [[nodiscard]] bool IsSlopeDefined() const { return m_given == SegmentValue::Slope; }
  [[nodiscard]] SegmentValue GetGivenValue() const { return m_given; }

  /// The given value is left as it was.
  void SetWidthRiseSlope(double width, double rise, double slope);
  void SetFromSlope(double slope, double width, SegmentValue given);
  void SetFromRise(double rise, double width, SegmentValue given);
  void SetAll(double slope, double width, SegmentValue given, double rise);

  bool operator==(const CRoadTemplateSegment&) const = default;

 private:
  QString m_name;
  double m_width = 0.0;
  SegmentValue m_given = SegmentValue::Rise;
  double m_slope = 0.0;
  double m_rise = 0.0;
};

/// Where an offset falls in a template.
struct TemplateOffset {
  int index = 0;
  double offsetInSegment = 0.0;
  double segmentWidth = 0.0;
};

/// A template, as read from a file or applied by a road-XML road, or as computed for one station.
class CRoadTemplate final : public CRoadDefinition {
 public:
  CRoadTemplate() = default;
  explicit CRoadTemplate(QString name) : m_name(std::move(name)) {}

  [[nodiscard]] RoadDefinitionKind GetType() const override { return RoadDefinitionKind::Template; }
  [[nodiscard]] double GetStartWidth() const override { return GetFirstWidth(); }
  [[nodiscard]] double GetEndWidth() const override { return GetFirstWidth(); }
  [[nodiscard]] double GetStartSlope() const override { return GetFirstSlope(); }
  [[nodiscard]] double GetEndSlope() const override { return GetFirstSlope(); }

  /// A template takes effect at one station: this sets its start and end station to it.
  void SetStartStation(double station);
  /// Everything but the road it came from.
  void CopyFrom(const CRoadTemplate& other);

  void AddSegment(const QString& name, double width, double value, SegmentValue given);
  void AppendSegment(CRoadTemplateSegment segment);
  /// Before the segment at the index, or first when the index is outside the list.
  void InsertSegment(int index, const QString& name, double width, double value, SegmentValue given);
  /// False, and nothing changes, for an index outside the list.
  bool RemoveSegment(int index);
  void ClearSegments();

  [[nodiscard]] int GetSegmentCount() const { return static_cast<int>(m_segments.size()); }
  [[nodiscard]] CRoadTemplateSegment* GetSegment(int index);
  [[nodiscard]] const CRoadTemplateSegment* GetSegment(int index) const;
  [[nodiscard]] const std::vector<CRoadTemplateSegment>& Segments() const { return m_segments; }
  /// The segments' widths summed as they stand, after any widening.
  [[nodiscard]] double GetTotalWidth() const;
  /// Of the first segment; 0 without segments.
  [[nodiscard]] double GetFirstWidth() const;
  [[nodiscard]] double GetFirstSlope() const;

  /// The segment in which an offset from the centreline falls; a negative offset falls in the first, one at or
  /// beyond the total width in none.
  [[nodiscard]] std::optional<TemplateOffset> LocateOffset(double offset) const;
  [[nodiscard]] std::optional<QString> GetSegmentNameAtOffset(double offset) const;
  /// The summed width and rise of the segments up to and including the index. Over all segments, and false, for an
  /// index beyond the count; the count itself gives all segments and true.
  bool GetCumulativeOffsetAndRise(int index, double& offset, double& rise) const;
  /// False when a segment has no name.
  [[nodiscard]] bool AllSegmentsNamed() const;

  /// The cross section as a temporary alignment from the location along the direction (dx, dy): plan lines at
  /// stations 0 to the total width, and a profile of grade lines at signed offsets, negative on the left. Null
  /// without segments.
  [[nodiscard]] std::unique_ptr<CPolyRecord> BuildCrossSection(const CLocation& location, bool leftSide, double dx,
                                                               double dy) const;

  [[nodiscard]] const QString& GetName() const { return m_name; }
  void SetName(const QString& name) { m_name = name; }
  /// Horizontal run per unit of fall, as the loaders store it; unset when none.
  [[nodiscard]] double GetCutSlope() const { return m_cutSlope; }
  [[nodiscard]] double GetFillSlope() const { return m_fillSlope; }
  void SetSideSlopes(double cut, double fill) {
    m_cutSlope = cut;
    m_fillSlope = fill;
  }
  [[nodiscard]] const QString& GetSideSlopeCode() const { return m_sideSlopeCode; }
  void SetSideSlopeCode(const QString& code) { m_sideSlopeCode = code; }
  [[nodiscard]] double GetCutDitchWidth() const { return m_cutDitchWidth; }
  void SetCutDitchWidth(double width) { m_cutDitchWidth = width; }
  /// How much an outer-edge superelevation raises the centreline at the computed station; unset when none does.
  [[nodiscard]] double GetElevationAdjustment() const { return m_elevationAdjustment; }
  void SetElevationAdjustment(double adjustment) { m_elevationAdjustment = adjustment; }
  [[nodiscard]] bool IsWideningApplied() const { return m_wideningApplied; }
  void SetWideningApplied(bool applied) { m_wideningApplied = applied; }
  [[nodiscard]] bool IsSuperelevationApplied() const { return m_superelevationApplied; }
  void SetSuperelevationApplied(bool applied) { m_superelevationApplied = applied; }

  /// Reads a template file; on failure the message says why. Part of the legacy road files.
  [[nodiscard]] bool LoadFromFile(const QString& path, QString* message);
  /// False when the file could not be written.
  [[nodiscard]] bool SaveToFile(const QString& path) const;

 private:
  std::vector<CRoadTemplateSegment> m_segments;
  QString m_name;
  double m_cutSlope = platform::kUnset;
  double m_fillSlope = platform::kUnset;
  QString m_sideSlopeCode;
  double m_cutDitchWidth = platform::kUnset;
  double m_elevationAdjustment = platform::kUnset;
  bool m_wideningApplied = false;
  bool m_superelevationApplied = false;
};

}  // namespace corvane
