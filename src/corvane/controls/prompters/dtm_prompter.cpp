/*
 * Lets the surveyor choose one surface of the job and see it on a map. The remembered surface is
 * the starting value; OnSurfaceChosen then follows edits of the row and draws the choice without
 * keeping it.
 */
#include "corvane/controls/prompters/dtm_prompter.h"

#include "corvane/document/job_document.h"
#include "corvane/surfaces/dtm.h"
#include "corvane/surfaces/dtm_database.h"
#include "corvane/surfaces/job_surfaces.h"
#include "framework/run_memory.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{249};
constexpr ControlId kSurface{367};
constexpr ControlId kMap{4035};

}  // namespace

CDbId& RememberedPromptSurface() {
  static framework::RunMemory<CDbId> remembered;
  return *remembered;
}

CDtmPrompter::CDtmPrompter() : CDialogCE(kLayout), m_idSurface(RememberedPromptSurface()) {
  ShowOkCancelButtons();
  OnMessage(kMsgRowEdited, [this](Param row, Param) {
    if (row.As<ControlId>() == kSurface) OnSurfaceChosen();
    return true;
  });
}

void CDtmPrompter::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  DDX_CompoundDtm(dx, kSurface, m_surface, m_idSurface);
  DDX_Control(dx, kMap, m_map);
}

void CDtmPrompter::OnInitDialog() {
  CDialogCE::OnInitDialog();
  CCorvaneDoc* job = GetJobDocument();
  if (m_idSurface.IsNone() && job != nullptr && !GetDtmDatabase(*job).IsEmpty()) {
    m_idSurface = (*GetDtmDatabase(*job).Surfaces().begin())->GetRecordId();
    RememberedPromptSurface() = m_idSurface;
    // Puts the default just taken into the row, so that row and map agree.
    LoadControls();
  }
  ShowSurface(m_idSurface);
}

void CDtmPrompter::OnSurfaceChosen() {
  // The member changes only when OK reads the row.
  const CDbId kept = m_idSurface;
  if (!UpdateData()) return;
  // UpdateData has overwritten the member, so the new id is taken out and the old one put back in
  // one step.
  const CDbId chosen = std::exchange(m_idSurface, kept);
  if (chosen != m_shown) ShowSurface(chosen);
}

void CDtmPrompter::ShowSurface(CDbId id) {
  CCorvaneDoc* job = GetJobDocument();
  if (id.IsNone() || job == nullptr) return;
  CDtm* surface = nullptr;
  if (!GetDtmDatabase(*job).GetSurface(id, surface) || surface == nullptr) return;
  // Set only once the surface is found, so a failed lookup leaves the old map and id in place.
  m_shown = id;
  m_map.ClearPreviewAndRedraw(true);
  m_map.SetSurface(surface);
  m_map.ZoomToPreviewExtents(false);
}

}  // namespace corvane
