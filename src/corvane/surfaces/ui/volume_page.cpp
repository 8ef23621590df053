#include "corvane/surfaces/ui/volume_page.h"

#include "corvane/core/units.h"
#include "corvane/document/job_document.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "corvane/setup/results/ui/result_list.h"
#include "corvane/surfaces/dtm.h"
#include "corvane/surfaces/dtm_database.h"
#include "corvane/surfaces/job_surfaces.h"
#include "corvane/surfaces/surface_overlay_volumes.h"
#include "corvane/surfaces/surface_spread.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21402};
constexpr ControlId kFirstSurface{4031};
constexpr ControlId kSecondSurface{4032};
constexpr ControlId kAgainstLevel{4033};
constexpr ControlId kAgainstSurface{4034};
constexpr ControlId kLevel{752};
constexpr ControlId kMap{578};
constexpr ControlId kCompute{285};

/// In the job's unit of distance, as the surveyor reads it.
constexpr double kDefaultLevel = 100.0;

constexpr TextId kTitle{7482};
constexpr TextId kSameSurfaceTwice{7512};
constexpr TextId kCut{2276};
constexpr TextId kFill{3566};
constexpr TextId kCutPlusFill{6051};

}  // namespace

CDtmVolumeCalc::CDtmVolumeCalc(const JobHandle& job)
    : CSolutionInput(kLayout),
      m_job(job),
      m_firstSurface(CurrentSurfaceId()),
      m_level(DisplayDistanceToMeters(kDefaultLevel)) {
  // The surface follows the one chosen last, here or in the surface list, rather than the last computation's.
  m_firstRow.m_bPersist = false;
  OnClick(kCompute, [this] { OnCompute(); });
  OnClick(kAgainstLevel, [this] { OnModeChanged(); });
  OnClick(kAgainstSurface, [this] { OnModeChanged(); });
  OnMessage(kMsgRowEdited, [this](Param row, Param) {
    if (row.As<ControlId>() == kFirstSurface) OnFirstSurfaceChanged();
    return true;
  });
}

CDtmVolumeCalc::~CDtmVolumeCalc() = default;

QString CDtmVolumeCalc::GetTitle() const {
  return LoadResourceString(kTitle);
}

void CDtmVolumeCalc::DoDataExchange(CDataExchange& dx) {
  CSolutionInput::DoDataExchange(dx);
  DDX_CompoundDtm(dx, kFirstSurface, m_firstRow, m_firstSurface);
  DDX_CompoundDtm(dx, kSecondSurface, m_secondRow, m_secondSurface);
  DDX_CompoundDouble(dx, kLevel, m_elevationRow, m_level);
  DDX_Control(dx, kMap, m_map);
  DDX_Radio(dx, kAgainstLevel, m_mode);
}

void CDtmVolumeCalc::OnInitDialog() {
  CSolutionInput::OnInitDialog();
  OnModeChanged();
  if (CPreviewMapCtrl* map = GetMapCtrl()) map->ClearPreviewAndRedraw(true);
  // With no surface chosen yet in this job, or the one chosen gone, the row offers the first: the map shows that one.
  if (m_firstRow.UpdateDataWithMode(false)) m_firstSurface = m_firstRow.m_surfaceId;
  ShowChosenSurface();
}

void CDtmVolumeCalc::ShowChosenSurface() {
  // Before a computation the map shows the surface chosen, as it does after one, not the whole job: a point far off,
  // such as a GNSS base set up elsewhere, would leave the surface a dot. A surface not yet built waits for the
  // computation, which builds it and says why when it cannot.
  for (const CDtm* surface : GetDtmDatabase(m_job.Document()).Surfaces()) {
    if (surface->GetRecordId() == m_firstSurface && !surface->GetTriangles().empty())
      return ShowSurfaces(*surface, nullptr);
  }
}

void CDtmVolumeCalc::OnModeChanged() {
  m_mode = IsDlgButtonChecked(kAgainstSurface) ? kSurfaceMode : kLevelMode;
  // A greyed elevation cannot be mended: it shows what it holds with its unit, not the bare number typed.
  if (m_mode == kSurfaceMode && m_elevationRow.UpdateDataWithMode(false)) m_elevationRow.LoadControls();
  EnableDlgItem(kLevel, m_mode == kLevelMode);
  EnableDlgItem(kSecondSurface, m_mode == kSurfaceMode);
}

void CDtmVolumeCalc::OnFirstSurfaceChanged() {
  // The surface row alone: an elevation still being typed is checked when the volume is computed.
  if (!m_firstRow.UpdateDataWithMode(false)) return;
  m_firstSurface = m_firstRow.m_surfaceId;
  CurrentSurfaceId() = m_firstSurface;
  ShowChosenSurface();
}

void CDtmVolumeCalc::OnCompute() {
  CPreviewMapCtrl* map = GetMapCtrl();
  if (map) {
    map->ClearPreviewAndRedraw(true);
    map->ResetView();
  }
  if (CResultListControl* results = GetResultList()) results->DeleteAllLines();
  if (!UpdateData()) return;
  if (m_mode == kSurfaceMode && m_firstSurface == m_secondSurface) {
    MessageBoxById(kSameSurfaceTwice);
    return;
  }
  CDtmDatabase& surfaces = GetDtmDatabase(m_job.Document());
  CDtm* first = nullptr;
  // A surface that cannot be had has had its failure shown by the database.
  if (!surfaces.GetSurface(m_firstSurface, first) || first == nullptr) return;
  CDtm* second = nullptr;
  if (m_mode == kSurfaceMode && (!surfaces.GetSurface(m_secondSurface, second) || second == nullptr)) return;
  SaveControlStates();

  SurfaceVolumes volumes;
  {
    const CWaitCursor wait;
    if (m_mode == kLevelMode) {
      // Over the surface's own triangles, as against a second surface, whether it was built from a layer or imported:
      // a network made again of them takes the foot and the top of a wall for one corner, so that the ground beside
      // the wall stands at the other's height, and leaves out a sliver the surface holds beside a near-straight kerb.
      volumes = VolumesAgainstLevel(first->GetTriangles(), m_level);
    } else {
      // Over the triangles of both surfaces, not the first's alone, so that the answer is the same whichever is first.
      volumes = VolumesBetweenSurfaces(first->GetTriangles(), second->GetTriangles());
    }
  }
  ListVolumes(volumes);
  ListSurfaceGaps({first, second});
  ShowSurfaces(*first, second);
}

void CDtmVolumeCalc::ListVolumes(const SurfaceVolumes& volumes) {
  CResultListControl* results = GetResultList();
  if (!results) return;
  results->AddVolumeLines(kCut, volumes.above);
  results->AddBlankLine();
  results->AddVolumeLines(kFill, volumes.below);
  results->AddBlankLine();
  results->AddVolumeLines(kCutPlusFill, volumes.above + volumes.below);
  results->AutoSizeColumns();
  if (CSolutionDialog* dialog = GetSolutionDialog()) dialog->ShowResultsOrMap(CSolutionDialog::Forward::Results);
}

void CDtmVolumeCalc::ListSurfaceGaps(std::initializer_list<const CDtm*> surfaces) {
  CResultListControl* results = GetResultList();
  if (!results) return;
  for (const CDtm* surface : surfaces) {
    if (!surface) continue;
    if (const QString gap = DescribeSurfaceGapInResults(*surface); !gap.isEmpty()) {
      results->AddBlankLine();
      results->AddLine(gap);
    }
  }
  results->AutoSizeColumns();
}

void CDtmVolumeCalc::ShowSurfaces(const CDtm& first, const CDtm* second) {
  CPreviewMapCtrl* map = GetMapCtrl();
  if (!map) return;
  map->ClearPreviewAndRedraw(true);
  map->SetSurface(&first);
  map->SetCompareSurface(second);
  map->ZoomToPreviewExtents(false);
}

}  // namespace corvane
