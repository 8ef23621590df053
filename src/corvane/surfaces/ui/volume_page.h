#pragma once

#include <initializer_list>

#include "corvane/controls/rows/distance_rows.h"
#include "corvane/controls/rows/surface_row.h"
#include "corvane/document/job_handle.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/routines/ui/solution_input.h"

namespace corvane {

class CDtm;
struct SurfaceVolumes;

/// The volume between a job surface and a level, or between it and a second surface: the cut where the surface lies
/// above, the fill where it lies below, and their sum, in the job's volume unit.
class CDtmVolumeCalc : public CSolutionInput {
 public:
  explicit CDtmVolumeCalc(const JobHandle& job);
  ~CDtmVolumeCalc() override;

  [[nodiscard]] QString GetTitle() const override;
  [[nodiscard]] PagePlace<CPreviewMapCtrl> GetOwnMapCtrl() override { return PagePlace<CPreviewMapCtrl>::Own(m_map); }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  enum Mode { kLevelMode = 0, kSurfaceMode = 1 };

  void OnCompute();
  void OnModeChanged();
  void OnFirstSurfaceChanged();
  void ListVolumes(const SurfaceVolumes& volumes);
  /// Under the volumes, the word of each surface whose points fall into groups far apart, across which it measures.
  void ListSurfaceGaps(std::initializer_list<const CDtm*> surfaces);
  void ShowSurfaces(const CDtm& first, const CDtm* second);
  /// The first surface on the map, when it is built.
  void ShowChosenSurface();

  JobHandle m_job;
  CCompoundDtmControl m_firstRow;
  CCompoundDtmControl m_secondRow;
  CCompoundElevationControl m_elevationRow;
  CPreviewMapCtrl m_map;
  CDbId m_firstSurface;
  CDbId m_secondSurface;
  double m_level;  ///< Metres; 100 of the job's unit until the surveyor keys another.
  int m_mode = kLevelMode;
};

}  // namespace corvane
