/*
 * Lets the user edit a map's display options on a copy taken when the dialog is constructed. Data
 * exchange moves values between that copy and the controls, while the enabling rules follow the
 * check boxes as they are clicked. The map receives the copy only when OK is accepted, so
 * cancelling leaves its options alone.
 */
#include "corvane/map/ui/map_options.h"

#include "corvane/controls/small_controls.h"
#include "corvane/document/job_document.h"
#include "corvane/jobdata/ui/layer_dialogs.h"
#include "corvane/map/ui/map_ctrl.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{2126};
constexpr ControlId kShowPoints{1500};
constexpr ControlId kPointNames{508};
constexpr ControlId kPointDescriptions{514};
constexpr ControlId kPointCodes{516};
constexpr ControlId kInformationLines{519};
constexpr ControlId kPointElevations{515};
constexpr ControlId kShowLines{517};
constexpr ControlId kOneLayerOnly{521};
constexpr ControlId kLayer{1480};
constexpr ControlId kManageLayers{1502};
constexpr ControlId kShowBasemaps{518};
constexpr ControlId kLabelBoxes{2833};
constexpr ControlId kMakeDefault{524};
constexpr ControlId kBasemaps{2816};

}  // namespace

CMapOptions::CMapOptions(CMapCtrl& map) : CDialogCE(kLayout), m_options(map.GetDisplayOptions()), m_map(map) {
  ShowOkCancelButtons();
  for (const ControlId rule : {kOneLayerOnly, kShowPoints, kShowBasemaps}) {
    OnClick(rule, [this] { ApplyEnablingRules(); });
  }
  OnClick(kManageLayers, [this] { ManageLayers(); });
  OnClick(kBasemaps, [this] {
    if (m_map.ShowBasemapList()) ApplyEnablingRules();
  });
}

void CMapOptions::OnInitDialog() {
  // The layers are listed before the base class initialises the dialog; the enabling rules come
  // last because they read the check boxes.
  m_layers.Refill();
  CDialogCE::OnInitDialog();
  ApplyEnablingRules();
  EnableDlgItem(kMakeDefault, m_map.AllowsDefaultOptions());
  // Base maps are a matter only for a map that draws them.
  ShowDlgItem(kShowBasemaps, m_map.GetBasemapSet() != nullptr);
  ShowDlgItem(kBasemaps, m_map.GetBasemapSet() != nullptr);
}

void CMapOptions::DoDataExchange(CDataExchange& dx) {
  DDX_Check(dx, kShowPoints, m_options.showPoints);
  DDX_Check(dx, kPointNames, m_options.showPointNames);
  DDX_Check(dx, kPointDescriptions, m_options.showPointDescriptions);
  DDX_Check(dx, kPointCodes, m_options.showPointFeatureCodes);
  // Besides its use here, this flag decides whether the map screen adds coordinates and elevation
  // to the message for a stored point.
  DDX_Check(dx, kInformationLines, m_options.showPointCoordinates);
  DDX_Check(dx, kPointElevations, m_options.showPointElevations);
  DDX_Check(dx, kShowLines, m_options.showPointLines);
  DDX_Check(dx, kOneLayerOnly, m_options.filterByLayer);
  DDX_Control(dx, kLayer, m_layers);
  // The layer is exchanged even when the filter is unticked.
  DDX_ComboRecordId(dx, kLayer, m_options.layerFilter);
  DDX_Check(dx, kShowBasemaps, m_options.showBasemaps);
  DDX_Check(dx, kLabelBoxes, m_options.smartPointLabels);
  DDX_Check(dx, kMakeDefault, m_makeDefault);
}

void CMapOptions::ManageLayers() {
  CLayerManager manager(JobHandle::OpenJob(), this);
  std::ignore = manager.DoModal();  // the screen keeps or drops its own work either way
  // The manager may have changed the layers, so the list is rebuilt whatever its result.
  m_layers.Refill();
  ApplyEnablingRules();
}

// Reads the live check boxes, since m_options can lag behind them until the next exchange.
void CMapOptions::ApplyEnablingRules() {
  EnableDlgItem(kLayer, IsDlgButtonChecked(kOneLayerOnly));
  // With points unticked these five controls are disabled, but the information lines and point
  // lines stay available.
  EnableDlgItems({kLabelBoxes, kPointNames, kPointDescriptions, kPointCodes, kPointElevations},
                 IsDlgButtonChecked(kShowPoints));
  EnableDlgItem(kBasemaps, IsDlgButtonChecked(kShowBasemaps));
}

void CMapOptions::OnOK() {
  // A failed exchange keeps the dialog open with the map unchanged.
  if (!UpdateData()) return;
  m_map.SetDisplayOptions(m_options);
  if (m_makeDefault) {
    // With no job document there is nowhere to keep a default, and the options apply to this map
    // alone.
    if (CJobFileDoc* job = GetJobDocument()) m_options.ToJob(job->m_mapSwitches);
  }
  EndDialog(DialogResult::Ok);
}

}  // namespace corvane
