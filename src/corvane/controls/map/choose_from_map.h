#pragma once

#include <cstdint>
#include <vector>

#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/selection.h"
#include "corvane/map/pick_mask.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "framework/ui/dialog.h"
#include "geometry/points.h"

namespace geometry {
class CCADElement;
}

namespace corvane {

class CBasemap;
class CPointRecord;
class CRecord;

/// What a map picker may pick and when it ends: the bits of map_pick (corvane/map/pick_mask.h), which its map takes as
/// its pick mask, and these.
namespace choose_mode {

inline constexpr std::uint32_t kPoints = map_pick::kPoints;
inline constexpr std::uint32_t kPolylines = map_pick::kPolylines;
inline constexpr std::uint32_t kAlignments = map_pick::kAlignments;
inline constexpr std::uint32_t kRoad = map_pick::kRoads;
inline constexpr std::uint32_t kLocation = map_pick::kLocation;
inline constexpr std::uint32_t kBasemapPoints = map_pick::kBasemapPoints;
inline constexpr std::uint32_t kBasemapLines = map_pick::kBasemapLines;
inline constexpr std::uint32_t kBasemapVertices = map_pick::kBasemapSnap;
/// The picker ends by itself once three, or two, have been chosen.
inline constexpr std::uint32_t kChooseThree = map_pick::kAtMostThree;
inline constexpr std::uint32_t kChooseTwo = map_pick::kAtMostTwo;
/// Picks toggle, and OK ends the picker.
inline constexpr std::uint32_t kChooseMany = map_pick::kToggle;
/// The first pick ends the picker; the map keeps no selection of its own.
inline constexpr std::uint32_t kChooseOne = map_pick::kNotifyOnly;

/// One job point or base-map point: how an input row picks its point.
inline constexpr std::uint32_t kOnePoint = kChooseOne | kBasemapPoints | kPoints;
/// Several job points, which make a polyline in the order picked.
inline constexpr std::uint32_t kPolylineOfPoints = kChooseOne | kChooseMany | kPoints;
/// Nothing is picked: the map only shows a record.
inline constexpr std::uint32_t kShowOnly = 0;

}  // namespace choose_mode

/// The map of the map picker: the job's map, with what has been chosen so far drawn over it.
class CChooseMapControl : public CPreviewMapCtrl {
 public:
  explicit CChooseMapControl(std::uint32_t mode);

  /// The icon drawn at each chosen point.
  IconId m_markerIcon;
  /// In pick order; a point may come again, though never twice in a row.
  std::vector<CPointRecord*> m_chosenPoints;
  std::vector<CPoint2D> m_chosenLocations;
  /// Shares the data of the line that was tapped.
  CPolyRecord m_chosenPolyline;
  CRecord* m_highlightedRecord = nullptr;
  /// Base-map points and lines, each drawn highlighted by the base map that holds it.
  std::vector<const geometry::CCADElement*> m_chosenElements;

  void GetPreviewExtents(PlanExtents& extents) const override;
  /// Opens on the pending centre point, if there is one, else on the whole job.
  void RestoreLastView() override;

 protected:
  void DrawMap(QPainter& painter) override;

 private:
  void DrawChosenPoints(QPainter& painter) const;
  void DrawChosenLocations(QPainter& painter) const;
  void DrawChosenElements(QPainter& painter) const;
  [[nodiscard]] bool Has(std::uint32_t bits) const { return (m_mode & bits) != 0; }

  std::uint32_t m_mode;
};

/// A map on which the surveyor picks job points, a line, a road, map locations or base-map features, as its mode says
/// (choose_mode). After OK the caller reads the members that its mode fills. In mode 0 it only shows a record.
class CChooseFromMap : public CDialogCE {
 public:
  /// With `withOkCancel` the tool bar offers OK and Cancel, else only the framework's Close.
  explicit CChooseFromMap(std::uint32_t mode, bool withOkCancel = true, Window* parent = nullptr);

  /// The map opens centred on the record, at its present scale.
  void SetRecordToShow(const CRecord& record);
  [[nodiscard]] CChooseMapControl& GetMap() { return m_map; }
  /// Whether the record is a polyline through points, rather than an alignment.
  [[nodiscard]] static bool IsPolylineRecord(const CRecord& record);

  /// Empty for a title by mode.
  QString m_strTitle;
  /// The map offers its snapping tool, so that a point can be made where a tap snaps to a line of the job or of a
  /// base map.
  bool m_bOfferSnapping = false;
  /// The last job point picked.
  CPointRecord* m_pPickedPoint = nullptr;
  /// The line picked, or the polyline made of the points picked in kPolylineOfPoints.
  CPolyRecord m_polyline{PolyKind::Polyline, PolyStorage::Temporary};
  /// Shown on the map as it opens; a picked line adds its points, and a tap on one of them takes it out again.
  CSelection m_selection;
  CRecord* m_pPickedRecord = nullptr;
  /// The last map location picked, east and north.
  CPoint2D m_ptPicked;
  /// The last base-map feature picked, and the base map that holds it, whose placement gives its grid position.
  const geometry::CCADElement* m_pPickedElement = nullptr;
  CBasemap* m_pPickedElementLayer = nullptr;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;

 private:
  void ChooseTitle();
  void OnPointTapped(CPointRecord& point);
  void OnLineTapped(CPolyRecord& line);
  void OnRecordTapped(CRecord& record);
  void OnLocationTapped(const CPoint2D& location);
  void OnBasemapFeatureTapped(const geometry::CCADElement& element, CBasemap& basemap);
  /// Whether the point is a point of a selected line and was itself selected; it is then taken out.
  bool DeselectLinePoint(CPointRecord& point);
  void SelectPointsOf(const CPolyRecord& line);
  /// Ends the dialog when the mode chooses a number of things and that many have been chosen.
  void EndWhenEnoughChosen(std::size_t chosen);
  void BuildPolylineFromPoints();
  [[nodiscard]] bool Has(std::uint32_t bits) const { return (m_nMode & bits) != 0; }

  CChooseMapControl m_map;
  std::uint32_t m_nMode;
  /// The pick radius on the map, east and north, at the last tap.
  CPoint2D m_locationTolerance;
};

}  // namespace corvane
