/*
 * Offers the job's surfaces in a combo box and holds the chosen one as a record id. Refill builds
 * the list with record numbers as item data, which ShownSurface turns back into an id. The menu
 * opens a preview of the chosen surface or the surface list, and the combo box is filled again
 * after the latter.
 */
#include "corvane/controls/rows/surface_row.h"

#include <algorithm>

#include "corvane/controls/small_controls.h"
#include "corvane/document/job_document.h"
#include "corvane/stakeout/ui/surface/preview_dtm_dialog.h"
#include "corvane/surfaces/dtm.h"
#include "corvane/surfaces/dtm_database.h"
#include "corvane/surfaces/job_surfaces.h"
#include "corvane/surfaces/ui/surface_list_dialog.h"
#include "framework/text/resource_strings.h"
#include "platform/text/format.h"
#include "platform/ui/menu.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{20584};
constexpr MenuId kSurfaceMenu{21403};
constexpr ControlId kPreview{33399};
constexpr ControlId kManageSurfaces{33400};
constexpr TextId kUnnamedSurface{6074};
constexpr TextId kPreviewTitle{6073};

}  // namespace

void CDtmComboBox::Refill() {
  const int selected = GetCurSel();
  ResetContent();
  const CCorvaneDoc* job = GetJobDocument();
  if (!job || !job->HasJob()) return;
  int unnamed = 0;
  for (const CDtm* surface : GetDtmDatabase(*job).Surfaces()) {
    // The counter moves only for unnamed surfaces: the first gets 0 and the second 1, however many
    // named ones lie between them.
    const QString name =
        surface->GetName().isEmpty() ? Format(LoadResourceString(kUnnamedSurface), unnamed++) : surface->GetName();
    AddStringWithData(name, surface->GetRecordId().GetNumber());
  }
  // The place is kept, not the surface, so another surface may now stand there. With place 4
  // selected and three surfaces left, the last one, place 2, is taken; an empty list gives -1, no
  // selection.
  if (selected >= 0) SetCurSel(std::min(selected, GetCount() - 1));
}

CCompoundDtmControl::CCompoundDtmControl() : CCompoundControl(kLayout, kSurfaceMenu) {
  OnSelect(kSurfaceCombo, [this] { PostToScreen(kMsgRowEdited); });
  OnClick(kPreview, [this] { PreviewSurface(); });
  OnClick(kManageSurfaces, [this] { ManageSurfaces(); });
}

void CCompoundDtmControl::OnInitDialog() {
  // The list is filled ahead of the base class's set-up, so a selection made there finds its
  // items.
  m_cboSurface.Refill();
  CCompoundControl::OnInitDialog();
}

CDbId CCompoundDtmControl::ShownSurface() const {
  const int shown = m_cboSurface.GetCurSel();
  if (shown < 0) return {};
  const std::int64_t number = m_cboSurface.GetItemData(shown).As<std::int64_t>();
  // A number that is not positive counts as no surface, just like an empty selection.
  return number > 0 ? CDbId(static_cast<std::uint32_t>(number)) : CDbId();
}

void CCompoundDtmControl::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kSurfaceCombo, m_cboSurface);
  DDX_ComboRecordId(dx, kSurfaceCombo, m_surfaceId);
}

void CCompoundDtmControl::PrepareMenu(Menu& menu) {
  menu.EnableItem(kPreview, m_cboSurface.GetCurSel() >= 0);
}

void CCompoundDtmControl::PreviewSurface() {
  // Reads the combo box into m_surfaceId first, so the preview shows the present choice. A failed
  // reading or an empty id ends the command without a message.
  if (!UpdateData() || !m_surfaceId) return;
  CDtm* surface = nullptr;
  if (!GetDtmDatabase(*GetJobDocument()).GetSurface(m_surfaceId, surface) || !surface) return;
  CPreviewDtmDlg preview;
  preview.m_pSurface = surface;
  preview.m_captionSuffix = LoadResourceString(kPreviewTitle);
  std::ignore = preview.DoModal();  // the screen keeps or drops its own work either way
}

void CCompoundDtmControl::ManageSurfaces() {
  CDtmListDlg surfaces(JobHandle::OpenJob());
  std::ignore = surfaces.DoModal();  // the screen keeps or drops its own work either way
  m_cboSurface.Refill();
  // A row that had no surface to offer takes the first of those just made.
  if (m_cboSurface.GetCurSel() < 0) LoadControls();
}

void DDX_CompoundDtm(CDataExchange& dx, ControlId id, CCompoundDtmControl& row, CDbId& surfaceId) {
  ExchangeRowMember(dx, id, row, row.m_surfaceId, surfaceId);
}

}  // namespace corvane
