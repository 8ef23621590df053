/*
 * Asks for what defines a surface built from a layer and, in a second small dialog, for the unit
 * of a surface file. For a change, SetSurfaceSource must be called before DoModal, as OnInitDialog
 * takes the title and the locked layer from m_editing. The results stay in public members for the
 * caller to read after Ok; OnOK closes the dialog only when the layer and any boundary in use pass
 * their checks.
 */
#include "corvane/surfaces/ui/surface_definition_dialog.h"

#include "corvane/document/job_document.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/settings/settings.h"
#include "corvane/surfaces/ui/breakline_editor.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kDefinitionLayout{21392};
constexpr DialogId kUnitLayout{220};
constexpr ControlId kLayer{1467};
constexpr ControlId kBoundary{4023};
constexpr ControlId kBreaklines{4022};
constexpr ControlId kUseBoundary{1281};
constexpr ControlId kFirstUnit{1394};

constexpr TextId kTooFewPoints{4148};
constexpr TextId kChangeSurface{7509};
constexpr TextId kNewSurface{7510};

}  // namespace

CDtmAddLayerDlg::CDtmAddLayerDlg(const JobHandle& job) : CDialogCE(kDefinitionLayout), m_job(job) {
  ShowOkCancelButtons();
  m_boundaryRow.m_bCheckLinePoints = false;
  OnClick(kUseBoundary, [this] { EnableBoundaryRow(); });
  OnClick(kBreaklines, [this] { EditBreaklines(); });
}

void CDtmAddLayerDlg::EditBreaklines() {
  CEditBreaklinesDlg editor(m_job);
  editor.m_breaklines = m_breaklines;
  std::ignore = editor.DoModal();  // the screen keeps or drops its own work either way
  // However the editor closed, its list is the definition's.
  m_breaklines = editor.m_breaklines;
}

void CDtmAddLayerDlg::SetSurfaceSource(CDbId layer, CDbId boundary, const std::vector<CDbId>& breaklines) {
  m_layer = layer;
  m_editing = true;
  m_useBoundary = false;
  if (!boundary.IsNone()) {
    // A boundary whose polyline is gone from the job leaves the box unticked, so the surface is
    // then defined without one.
    if (const CPolyRecord* polyline = m_job.Document().GetRecordDatabase().FindPolylineById(boundary)) {
      m_useBoundary = true;
      m_boundary.ShareData(*polyline);
    }
  }
  m_breaklines = breaklines;
}

void CDtmAddLayerDlg::OnInitDialog() {
  CDialogCE::OnInitDialog();
  SetWindowText(LoadResourceString(m_editing ? kChangeSurface : kNewSurface));
  // A change keeps the surface's layer: the surface is rebuilt from the same points.
  EnableDlgItem(kLayer, !m_editing);
  // Sets the row's first state from the box; later clicks on the box call the same method.
  EnableBoundaryRow();
}

void CDtmAddLayerDlg::DoDataExchange(CDataExchange& dx) {
  DDX_CompoundDbId(dx, kLayer, m_layerRow, m_layer);
  DDX_Check(dx, kUseBoundary, m_useBoundary);
  DDX_CompoundLine(dx, kBoundary, m_boundaryRow, m_boundary);
}

void CDtmAddLayerDlg::EnableBoundaryRow() {
  EnableDlgItem(kBoundary, IsDlgButtonChecked(kUseBoundary));
}

void CDtmAddLayerDlg::OnOK() {
  if (!UpdateData()) return;
  // Each failed check returns before EndDialog, so the dialog stays open with its entries for
  // another try.
  if (!LayerHasEnoughPoints()) {
    QString name = m_job.Document().GetLayerDatabase().GetLayerName(m_layer);
    if (name.isEmpty()) name = QString::number(m_layer.GetNumber());
    MessageBoxTextType(FormatResourceStringValue(kTooFewPoints, name), MessageStyle::Error);
    return;
  }
  // A polyline left in the row is not checked while the box is clear.
  if (m_useBoundary && !BoundaryIsAccepted()) return;
  EndDialog(DialogResult::Ok);
}

bool CDtmAddLayerDlg::LayerHasEnoughPoints() const {
  return CDtm::CountUsablePoints(m_job.Document(), m_layer) >= CDtm::kLeastPoints;
}

bool CDtmAddLayerDlg::BoundaryIsAccepted() const {
  QString error;
  if (CDtm::AcceptsBoundary(m_boundary, error)) return true;
  MessageBoxTextType(error, MessageStyle::Error);
  return false;
}

CDtmUnitDlg::CDtmUnitDlg() : CDialogCE(kUnitLayout) {
  ShowOkCancelButtons();
  m_unit = static_cast<SurfaceFileUnit>(GetSettings().GetSurveyUnits());
}

void CDtmUnitDlg::DoDataExchange(CDataExchange& dx) {
  // The radio exchange works on an index counted from kFirstUnit, so the values of SurfaceFileUnit
  // must follow the order of the buttons: 0 is the first, 1 the next.
  int unit = static_cast<int>(m_unit);
  DDX_Radio(dx, kFirstUnit, unit);
  m_unit = static_cast<SurfaceFileUnit>(unit);
}

}  // namespace corvane
