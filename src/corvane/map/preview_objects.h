#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include <QString>
#include <QStringList>

#include "corvane/core/location.h"
#include "corvane/namespace.h"
#include "platform/color.h"
#include "platform/resource_ids.h"

namespace corvane {

class CPointRecord;
class CPolyRecord;
class CRoadRecord;
class CSegment;
class PlanExtents;

using platform::ColorRef;
using platform::MakeColor;

/// A symbol at a ground location, with up to two short labels.
struct CPreviewLocation {
  CLocation m_location;
  IconId m_icon{0};
  QString m_strLabel1;
  QString m_strLabel2;
};

/// A point of the job, or a temporary one that the preview may own.
class CPreviewPoint {
 public:
  CPreviewPoint(CPointRecord& record, IconId icon);
  CPreviewPoint(std::unique_ptr<CPointRecord> record, IconId icon);
  ~CPreviewPoint();

  CPointRecord* m_pRecord;
  IconId m_icon;
  [[nodiscard]] bool OwnsRecord() const { return m_owned != nullptr; }

 private:
  std::unique_ptr<CPointRecord> m_owned;
};

/// A segment, drawn in a colour at a width in pixels, perhaps with an arrow head at its end.
class CPreviewLine {
 public:
  CPreviewLine(const CSegment& segment, ColorRef colour, int width, bool arrow);
  CPreviewLine(std::unique_ptr<CSegment> segment, ColorRef colour, int width, bool arrow);
  ~CPreviewLine();

  const CSegment* m_pSegment;
  ColorRef m_crColour;
  int m_nWidth;
  bool m_bArrow;
  [[nodiscard]] bool OwnsSegment() const { return m_owned != nullptr; }

 private:
  std::unique_ptr<CSegment> m_owned;
};

/// A line through a location, or a ray from it.
struct CPreviewInfiniteLine {
  CLocation m_origin;
  double m_dDirection = 0.0;  ///< radians, counter-clockwise from grid east
  bool m_bBothWays = false;
  ColorRef m_crColour = 0;
  int m_nWidth = 1;
};

/// A polyline, drawn in a colour at a width in pixels.
class CPreviewSet {
 public:
  CPreviewSet(const CPolyRecord& set, ColorRef colour, int width);
  CPreviewSet(std::unique_ptr<CPolyRecord> set, ColorRef colour, int width);
  ~CPreviewSet();

  const CPolyRecord* m_pSet;
  ColorRef m_crColour;
  int m_nWidth;
  [[nodiscard]] bool OwnsSet() const { return m_owned != nullptr; }

 private:
  std::unique_ptr<CPolyRecord> m_owned;
};

/// A road: its centre line and, when asked for, its outer edges, drawn in a colour at a width in pixels.
class CPreviewRoad {
 public:
  CPreviewRoad(const CRoadRecord& road, bool buildEdges, ColorRef colour, int width);
  CPreviewRoad(std::unique_ptr<CRoadRecord> road, bool buildEdges, ColorRef colour, int width);
  ~CPreviewRoad();

  const CRoadRecord* m_pRoad;
  std::vector<std::unique_ptr<CPolyRecord>> m_elements;  ///< The edges, drawn one pixel wide.
  ColorRef m_crColour;
  int m_nWidth;
  [[nodiscard]] bool OwnsRoad() const { return m_owned != nullptr; }

 private:
  std::unique_ptr<CRoadRecord> m_owned;
};

/// A text placed against an edge or the middle of the map.
struct CMapCtrlAnchorText {
  enum Flag : int { kLeft = 1, kRight = 2, kTop = 4, kBottom = 8 };

  QString m_text;
  int m_flags = 0;
};

/// What a routine screen shows on a map before it stores it. The objects are shared, so that a larger map can show
/// those of a smaller one; what one owns goes when the last map lets go of it. Changed on the user-interface thread
/// only: a map copies what it draws before its render thread starts.
struct PreviewItems {
  std::vector<std::shared_ptr<CPreviewLocation>> locations;
  std::vector<std::shared_ptr<CPreviewPoint>> points;
  std::vector<std::shared_ptr<CPreviewLine>> lines;
  std::vector<std::shared_ptr<CPreviewSet>> sets;
  std::vector<std::shared_ptr<CPreviewInfiniteLine>> infiniteLines;
  std::vector<std::shared_ptr<CPreviewLocation>> overlayLocations;  ///< drawn at every paint, without a render
  std::vector<std::shared_ptr<CPreviewLine>> overlayLines;          ///< drawn at every paint, without a render
  std::vector<std::shared_ptr<CPreviewRoad>> roads;
  std::vector<CMapCtrlAnchorText> anchorTexts;

  [[nodiscard]] bool IsEmpty() const;
  void Clear();
  /// Appends every object of the other, which stays its owner's too.
  void ShareFrom(const PreviewItems& other);

  /// Extends the extents as the default view needs; a profile takes stations and elevations. Infinite lines never
  /// count.
  void AddToExtents(PlanExtents& extents, bool profile) const;

  /// The first location whose first label equals the text, ignoring case.
  bool RemoveLocationByLabel(const QString& label);
  bool SetLocationIcon(IconId icon, const QString& label);
  bool SetPointIcon(IconId icon, const QString& pointName);
  /// Every preview of exactly this record.
  int RemovePoint(const CPointRecord& record);
};

/// Whether an elevation is worth a label: between -9.99e7 and 1e10.
[[nodiscard]] bool IsPlausibleValue(double value);

}  // namespace corvane
