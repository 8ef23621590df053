#pragma once

#include <list>
#include <memory>
#include <span>
#include <vector>

#include <QString>

#include "corvane/map/view_transform.h"
#include "corvane/surfaces/visual_tin.h"

namespace corvane {

class CLocation;
class CPolyRecord;

/// How the surface view shows a network. Angles are radians.
struct SurfaceViewSettings {
  /// The vertical exaggeration while the automatic one is off.
  double verticalScale = 1.0;
  bool automaticVerticalScale = false;
  /// Filled triangles in drawing order; off draws a wire frame.
  bool shaded = true;
  /// Heights are the vertex values, not the elevations.
  bool showValues = false;
  int viewFlag = 0;
  double rotation = 0.0;
  double tilt = 0.0;
  double viewValue = 0.0;
};

/// The view rotation that shows the plan with north up, or south up where the job's azimuths count from south.
[[nodiscard]] double PlanViewRotation(bool southAzimuths);
/// Whether the open job's azimuths count from south; false without a job.
[[nodiscard]] bool JobShowsSouthAzimuths();

/// Cut and fill of a network, in cubic metres, both positive.
struct SurfaceVolumes {
  double above = 0.0;
  double below = 0.0;
};

/// A triangulated surface that the three-dimensional view draws and the volume page measures: the triangulation
/// with the breaklines forced into it, a picture of it with the view's settings, and optionally one value a vertex
/// (such as the height above another surface) to show or to measure instead of the elevation. User-interface thread
/// only; it owns the copies of its breaklines.
class CCorvaneTin : public CQVisualTin {
 public:
  CCorvaneTin();
  ~CCorvaneTin() override;

  bool LoadVertices(CDelaunayClass& triangulation, double zScale, bool full) override;
  /// The value of a vertex at the location; 0 here.
  [[nodiscard]] virtual double GetVertexValue(const CLocation& location) const;
  virtual bool AddTriangle(const DTM_TRIANGLE& triangle);
  /// The triangles of a surface, in order, as AddTriangle each would add them.
  bool AddTriangles(std::span<const DTM_TRIANGLE> triangles);
  virtual bool AddPoint(const CLocation& location);
  virtual bool RemovePoint(const CLocation& location);
  /// Adds the polyline's points and its edges as breaklines, or takes those edges out again.
  virtual bool SetBreakline(const CPolyRecord& polyline, bool add);
  bool RemoveBreakline(const CPolyRecord& polyline) { return SetBreakline(polyline, false); }
  /// Empties the network and starts it again from the closed polyline.
  virtual bool SetBoundary(const CPolyRecord& polyline);
  [[nodiscard]] virtual int GetLastError() const;
  [[nodiscard]] virtual QString GetLastErrorText() const;
  /// Volumes of the vertex values above and below 0; compute the values for the present triangulation first.
  [[nodiscard]] virtual SurfaceVolumes ComputeValueVolumes() const;
  /// Volumes of the surface above and below the level, in metres.
  [[nodiscard]] virtual SurfaceVolumes ComputeLevelVolumes(double level) const;
  virtual void Clear();
  /// Builds the picture for the drawing rectangle, fitting the view transform to it when `fit`; false for a network
  /// without triangles.
  virtual bool PrepareView(const platform::CRect& drawing, bool fit);
  virtual bool Optimize();

  [[nodiscard]] SurfaceViewSettings GetViewSettings() const { return m_settings; }
  void SetViewSettings(const SurfaceViewSettings& settings);
  /// The value of every vertex, in vertex order, for showing or measuring.
  void ComputeVertexValues();
  [[nodiscard]] const std::vector<double>& GetVertexValues() const { return m_vertexValues; }
  /// Makes the next view rebuild the picture from the present vertices.
  void ResetView();

  [[nodiscard]] int GetTriangleCount() const { return m_triangulation.GetTriangleCount(); }
  [[nodiscard]] double GetOrientation() const { return m_triangulation.GetOrientation(); }
  [[nodiscard]] const CCorvaneDelaunay& GetTriangulation() const { return m_triangulation; }
  /// The drawing scale of drags: the triangulation's half extent, in metres.
  [[nodiscard]] double GetDragScale() const { return m_triangulation.GetHalfExtent(); }
  /// Maps the turned picture into the drawing rectangle.
  [[nodiscard]] const CViewTransform& GetViewTransform() const { return m_viewTransform; }
  void SetViewTransform(const CViewTransform& transform) { m_viewTransform = transform; }
  [[nodiscard]] bool IsViewPrepared() const { return m_viewPrepared; }
  [[nodiscard]] bool NeedsReload() const { return m_needsReload; }
  [[nodiscard]] bool NeedsRedraw() const { return m_needsRedraw; }
  /// The exaggeration of the last picture.
  [[nodiscard]] double GetVerticalScaleInUse() const { return GetZScale(); }

 protected:
  [[nodiscard]] const std::list<std::unique_ptr<CPolyRecord>>& GetBreaklines() const { return m_breaklines; }
  [[nodiscard]] CCorvaneDelaunay& Triangulation() { return m_triangulation; }
  void SetNeedsReload() { m_needsReload = true; }

 private:
  /// The statistics of the vertex values that the automatic scale and the reference height use.
  void ComputeValueStatistics();
  /// The value of a vertex; 0 while the values are not computed for it.
  [[nodiscard]] double VertexValue(int vertex) const;
  [[nodiscard]] double VertexHeight(int vertex) const;
  [[nodiscard]] SurfaceVolumes ComputeVolumes(double level, bool values) const;

  std::list<std::unique_ptr<CPolyRecord>> m_breaklines;
  CCorvaneDelaunay m_triangulation;
  CViewTransform m_viewTransform;
  std::vector<double> m_vertexValues;
  SurfaceViewSettings m_settings;
  bool m_needsReload = true;
  bool m_needsRedraw = false;
  bool m_viewPrepared = false;
  double m_meanValue = 0.0;
  double m_leastValue = 1e10;
  double m_greatestValue = -1e10;
};

}  // namespace corvane
