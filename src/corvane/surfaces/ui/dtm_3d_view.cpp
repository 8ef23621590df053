/*
 * Shows one job surface at a time in a modal three-dimensional view. RunSurfaceView makes the
 * network and hands it to the dialog, which keeps only a reference, so the network must outlive
 * the dialog. Opening the dialog and editing the surface row both lead to OnSurfaceChosen, which
 * gets the surface from the database, turns the network to the plan view and reloads it.
 */
#include "corvane/surfaces/ui/dtm_3d_view.h"

#include <numbers>

#include "corvane/controls/prompters/dtm_prompter.h"
#include "corvane/document/job_document.h"
#include "corvane/surfaces/dtm.h"
#include "corvane/surfaces/dtm_database.h"
#include "corvane/surfaces/job_surface_network.h"
#include "corvane/surfaces/job_surfaces.h"
#include "framework/ui/wait_cursor.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{250};
constexpr ControlId kView{1449};
constexpr ControlId kSurface{367};
constexpr TextId kLoading{7526};

}  // namespace

CDTM3DView::CDTM3DView(const JobHandle& job, CCorvaneDTMTin& network)
    : CDialogCE(kLayout), m_shownSurface(CurrentSurfaceId()), m_job(job), m_network(network), m_view(&network) {
  OnMessage(kMsgRowEdited, [this](Param row, Param) {
    if (row.As<ControlId>() == kSurface) OnSurfaceChosen();
    return true;
  });
}

void CDTM3DView::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  DDX_Control(dx, kView, m_view);
  DDX_CompoundDtm(dx, kSurface, m_surfaceRow, m_chosenSurface);
}

void CDTM3DView::OnInitDialog() {
  m_view.SetNetwork(&m_network, false);
  m_chosenSurface = m_shownSurface;
  CDialogCE::OnInitDialog();
  if (!m_network.IsViewPrepared()) std::ignore = m_view.Reproject(true);
  // Shown as if just chosen, so that the view is loaded and reset.
  m_shownSurface = CDbId();
  OnSurfaceChosen();
}

void CDTM3DView::OnSurfaceChosen() {
  // UpdateData brings the row's choice into m_chosenSurface. Choosing the surface already shown
  // does nothing, so the view keeps its rotation and tilt.
  if (!UpdateData() || m_chosenSurface == m_shownSurface) return;
  m_shownSurface = m_chosenSurface;
  CDtm* surface = nullptr;
  // A surface whose build failed is shown still; the database has said why.
  std::ignore = GetDtmDatabase(m_job.Document()).GetSurface(m_shownSurface, surface);
  if (surface == nullptr) return;
  // Set only once the database has given a surface, so an id that yields none does not become the
  // current one here.
  CurrentSurfaceId() = m_shownSurface;

  SurfaceViewSettings settings = m_network.GetViewSettings();
  settings.rotation = PlanViewRotation(JobShowsSouthAzimuths());
  settings.tilt = std::numbers::pi;
  m_network.SetViewSettings(settings);
  {
    CWaitDialog wait(kLoading);
    m_network.Clear();
    m_network.SetSurface(surface);
    std::ignore = m_network.Reload();
    std::ignore = m_view.Reproject(true);
  }
  m_view.repaint();
}

void RunSurfaceView(const JobHandle& job, CDbId surface) {
  CCorvaneDTMTin network;
  CDTM3DView view(job, network);
  // Must be set before DoModal, since OnInitDialog copies it into the row's choice; it replaces
  // the current surface that the constructor took.
  view.m_shownSurface = surface;
  std::ignore = view.DoModal();  // the screen keeps or drops its own work either way
}

void PromptAndRunSurfaceView(const JobHandle& job) {
  CDtmPrompter prompter;
  if (prompter.DoModal() != DialogResult::Ok || prompter.m_idSurface.IsNone()) return;
  RememberedPromptSurface() = prompter.m_idSurface;
  RunSurfaceView(job, prompter.m_idSurface);
}

}  // namespace corvane
