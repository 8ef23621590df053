#pragma once

#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "corvane/core/location.h"
#include "corvane/core/plan_extents.h"
#include "corvane/jobdata/record.h"
#include "corvane/jobdata/spatial/spatial_dtm_line_list.h"
#include "corvane/surfaces/dtm_triangle.h"
#include "jobfile/records/map_records.h"

namespace corvane {

class CDelaunayClass;
class CJobFileDoc;
class CLandXML;
class CPolyRecord;

/// The count and the bounds of a surface's triangles, in metres. While triangles are collected the bounds start
/// inside out, so that the first vertex sets all four.
struct DTM_HEADER {
  static constexpr std::int16_t kTriangleSize = 76;

  std::int32_t triangleCount = 0;
  std::int16_t recordSize = kTriangleSize;
  double northBound = std::numeric_limits<double>::lowest();
  double eastBound = std::numeric_limits<double>::lowest();
  double southBound = std::numeric_limits<double>::max();
  double westBound = std::numeric_limits<double>::max();
};

/// The unit of an imported surface file.
enum class SurfaceFileUnit : std::int32_t { Metres = 0, InternationalFeet = 1, UsSurveyFeet = 2 };

using SurfaceSourceType = jobfile::SurfaceSourceType;

/// A surface of the job: a triangulated irregular network held as triangles sorted by the northing of their most
/// northerly corner, so that an elevation is found quickly, with where they come from. A layer surface is
/// triangulated again from its layer's points, boundary and breaklines whenever it is built; an imported one keeps
/// its triangles in its job record. For the user-interface thread only.
class CDtm {
 public:
  /// A new, empty surface; `zeroLayer` is the id of the layer named "0".
  explicit CDtm(CDbId zeroLayer);
  /// A surface restored from its job record; it needs building before use.
  CDtm(const jobfile::CSurveyFileRecordDtm& record, CDbId zeroLayer);
  CDtm(const CDtm&) = delete;
  CDtm& operator=(const CDtm&) = delete;
  virtual ~CDtm() = default;

  /// The job record of the surface; a layer surface's triangles are not stored.
  [[nodiscard]] std::unique_ptr<jobfile::CSurveyFileRecordDtm> MakeRecord() const;

  [[nodiscard]] int GetTriangleCount() const { return m_header.triangleCount; }
  [[nodiscard]] std::span<const DTM_TRIANGLE> GetTriangles() const { return m_triangles; }
  [[nodiscard]] const DTM_TRIANGLE& GetTriangle(int index) const {
    return m_triangles[static_cast<std::size_t>(index)];
  }
  [[nodiscard]] const DTM_HEADER& GetHeader() const { return m_header; }

  [[nodiscard]] const QString& GetName() const { return m_name; }
  void SetName(const QString& name) { m_name = name; }
  [[nodiscard]] SurfaceSourceType GetSourceType() const { return m_sourceType; }
  [[nodiscard]] CDbId GetRecordId() const { return m_recordId; }
  void SetRecordId(CDbId id) { m_recordId = id; }
  [[nodiscard]] jobfile::FilePosition GetRecordPosition() const { return m_recordPosition; }
  void SetRecordPosition(jobfile::FilePosition position) { m_recordPosition = position; }
  /// The layer of a layer surface; for every other the layer named "0".
  [[nodiscard]] CDbId GetLayerId() const;
  [[nodiscard]] CDbId GetBoundaryId() const { return m_boundary; }
  void SetBoundaryId(CDbId boundary) { m_boundary = boundary; }
  [[nodiscard]] const std::vector<CDbId>& GetBreaklineIds() const { return m_breaklines; }
  void SetBreaklineIds(std::vector<CDbId> breaklines) { m_breaklines = std::move(breaklines); }
  /// The surface that an import takes from a LandXML file; not kept in the job.
  [[nodiscard]] const QString& GetLandXmlSurfaceName() const { return m_landXmlSurfaceName; }
  void SetLandXmlSurfaceName(const QString& name) { m_landXmlSurfaceName = name; }
  [[nodiscard]] SurfaceFileUnit GetFileUnit() const { return m_fileUnit; }
  void SetFileUnit(SurfaceFileUnit unit) { m_fileUnit = unit; }

  /// Whether a layer surface is bounded by the polyline or follows it as a breakline.
  [[nodiscard]] bool UsesPolyline(CDbId polyline) const;
  [[nodiscard]] bool NeedsBuild() const { return m_needsBuild; }
  [[nodiscard]] bool NeedsStore() const { return m_needsStore; }
  void MarkForRebuild() { m_needsBuild = true; }
  void MarkStored() { m_needsStore = false; }
  /// A layer surface built again, at the opening of the job, to other bounds than its record keeps: points stored on
  /// its layer since have moved its edge. It is to be stored again, and the surveyor told once.
  void NoteStoredBounds(const DTM_HEADER& stored);
  /// Its layer's points came, went or moved: it is built again at its next use, and should that move its edge, the
  /// surveyor is told as above.
  void MarkLayerPointsChanged();
  /// Whether the surface's bounds changed that way since it was last told; true once. Until then its record keeps
  /// the bounds told of last.
  [[nodiscard]] bool TakeBoundsChanged() { return std::exchange(m_untoldBounds, std::nullopt).has_value(); }

  /// Adds the corners of the bounds to a map's extents.
  void AddToExtents(PlanExtents& extents) const;
  /// The edges that may lie in the rectangle, each once; the caller tests them itself.
  [[nodiscard]] std::vector<const DTM_LINE*> FindLinesInRect(const CLocation& topLeft,
                                                             const CLocation& bottomRight) const;
  [[nodiscard]] int GetEdgeCount() const { return static_cast<int>(m_edges.size()); }

  /// The elevation of the surface at the location's easting and northing, and the triangle that holds it; false
  /// when no triangle does. A location on a shared edge takes the first triangle in scan order.
  bool GetElevation(const CLocation& location, double* elevation, const DTM_TRIANGLE** triangle = nullptr) const;

  /// Builds the surface when it is marked for it: a layer surface from its layer, an imported one from its triangles.
  bool Rebuild(const CJobFileDoc& job, QString& error);
  bool BuildFromLayer(const CJobFileDoc& job, CDbId layer, QString& error);
  /// A stretch of a breakline, between two of its points, that the surface last built from its layer does not follow:
  /// one that crosses another breakline, runs through a point of the surface or leaves its boundary.
  struct UntracedBreakline {
    QString line;
    QString from;
    QString to;
    bool operator==(const UntracedBreakline&) const = default;
  };
  [[nodiscard]] const std::vector<UntracedBreakline>& GetUntracedBreaklines() const { return m_untraced; }
  /// Whether a build found stretches that it does not follow, other than those it found before, and the surveyor has
  /// not been told since; true once.
  [[nodiscard]] bool TakeUntracedUntold() { return std::exchange(m_untracedUntold, false); }
  /// A triangulation needs this many points that have an elevation.
  static constexpr int kLeastPoints = 3;
  /// What a surface built from a layer asks of it: the points on the layer that have an elevation.
  [[nodiscard]] static int CountUsablePoints(const CJobFileDoc& job, CDbId layer);
  /// Whether the triangulation of a surface starts from the polyline as its outer boundary; false with the reason.
  [[nodiscard]] static bool AcceptsBoundary(const CPolyRecord& boundary, QString& error);
  /// Takes the normalised, sorted triangles of an imported surface and their bounds, in the file's unit; the build
  /// converts them to metres.
  void SetImportedTriangles(SurfaceSourceType source, const DTM_HEADER& header, std::vector<DTM_TRIANGLE> triangles);
  /// Builds the edges of an imported surface, converting its triangles to metres, and checks them.
  bool BuildImported(QString& error);
  [[nodiscard]] bool ValidateTriangles(QString& error) const;

  /// Imports a binary surface file: a header, then the triangles, normalised and sorted, in `unit`. The surface is
  /// named after the file.
  bool ImportDtmFile(const QString& path, SurfaceFileUnit unit, QString& error);
  /// The same for the bytes of such a file; `fileName` names it in a message.
  bool ImportDtmBytes(QByteArrayView bytes, const QString& fileName, SurfaceFileUnit unit, QString& error);

  /// Imports the 3D faces of the model of a DXF drawing in `unit`, one triangle a face or two for a face of four
  /// sides. The surface is named after the file. On success `error` says what of the drawing was left out, if any:
  /// its meshes and inserted blocks that hold faces.
  bool ImportDxf(const QString& path, SurfaceFileUnit unit, QString& error);
  /// Takes the TIN surface named by the LandXML surface name (the first, when it is empty) from a document read with
  /// its surfaces; `path` names the file in the surface's name.
  bool ImportLandXmlSurface(const CLandXML& document, const QString& path, QString& error);
  /// The walk over the document's surfaces: with `listOnly` it appends the name of every TIN surface to `names`,
  /// otherwise it reads the wanted surface's faces into triangles in metres.
  bool ReadLandXmlSurface(const CLandXML& document, QString& error, const QString& surfaceName, bool listOnly,
                          QStringList& names);

  [[nodiscard]] double ToMetres(double value) const;
  [[nodiscard]] double FromMetres(double value) const;

  /// Puts the corner with the greatest northing first and the one with the least second, sets the easting indices
  /// and widens the header's bounds.
  static void NormaliseTriangle(DTM_TRIANGLE& triangle, DTM_HEADER& header);
  /// A triangle whose corners lie in one line in plan, or that stands upright: it covers no ground, and no elevation
  /// is found on it.
  [[nodiscard]] static bool CoversNoGround(const DTM_TRIANGLE& triangle);
  /// A triangle narrower in plan across its longest side than a thousandth of the file's unit, a millimetre in metres,
  /// as a wall or kerb drawn upright comes out of a drawing's rounding, leaning a hair over its foot: the ground that
  /// it shares with its neighbours is no more, so the checks for faces that lie over one another pass it over. It
  /// stays in the surface as it stands.
  [[nodiscard]] static bool StandsUpright(const DTM_TRIANGLE& triangle);
  /// Every corner of the triangle has a north and east on the earth, and an elevation on the ground: a triangle that a
  /// job holds otherwise is damage to it, and no surface is built of it.
  [[nodiscard]] static bool HasCornersOnTheEarth(const DTM_TRIANGLE& triangle);

 private:
  /// Takes and builds the triangles of an import, sorting them first when the file may hold them in any order; a
  /// surface whose triangles fail their checks keeps none.
  bool TakeImported(SurfaceSourceType source, const DTM_HEADER& header, std::vector<DTM_TRIANGLE> triangles, bool sort,
                    QString& error);
  bool BuildTaken(bool sort, QString& error);
  void TriangulateLayerPoints(const CJobFileDoc& job, CDelaunayClass& triangulator) const;
  /// Adds the polyline's points and forces its segments in; false when its points make no triangle yet.
  [[nodiscard]] bool AddBreakline(const CPolyRecord& polyline, CDelaunayClass& triangulator) const;
  void FindUntracedBreaklines(const CDelaunayClass& triangulator, std::span<const CPolyRecord* const> breaklines);
  void TakeTriangles(const CDelaunayClass& triangulator);
  void SortTriangles();
  void ConvertToMetres();
  void BuildEdges();

  DTM_HEADER m_header;
  SurfaceSourceType m_sourceType = SurfaceSourceType::None;
  CDbId m_boundary;
  std::vector<CDbId> m_breaklines;
  std::vector<UntracedBreakline> m_untraced;
  bool m_untracedUntold = false;
  QString m_name;
  CDbId m_recordId;
  jobfile::FilePosition m_recordPosition = 0;
  bool m_needsStore = true;
  /// The bounds that the surveyor last knew, while a change of them by its layer's points is not yet told.
  std::optional<DTM_HEADER> m_untoldBounds;
  /// The bounds before its layer's points changed, while it waits to be built again.
  std::optional<DTM_HEADER> m_boundsBeforePointsChanged;
  bool m_needsBuild = true;
  CDbId m_layer;
  CDbId m_zeroLayer;
  std::vector<DTM_TRIANGLE> m_triangles;
  /// The corners of the triangles as locations, three a triangle, which the edges point into.
  std::vector<CLocation> m_corners;
  std::vector<DTM_LINE> m_edges;
  CSpatialDtmLineList m_edgeIndex;
  SurfaceFileUnit m_fileUnit = SurfaceFileUnit::Metres;
  QString m_landXmlSurfaceName;
};

/// Reads a LandXML file's surfaces alone into `document` and lists the names of its TIN surfaces, in file order.
/// False, with the reason in `error` or shown at once, when the file cannot be read; otherwise `error` holds what the
/// reading noticed, such as a surface that it cannot offer, or nothing.
bool ListLandXmlSurfaces(CLandXML& document, const QString& path, QString& error, QStringList& names);

/// What the surveyor is told of the stretches of breaklines that the surface does not follow; empty when it follows
/// them all.
[[nodiscard]] QString DescribeUntracedBreaklines(const CDtm& surface);

}  // namespace corvane
