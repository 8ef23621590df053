/*
 * Combines a point-name row and a description row into one strip. A single exchange of the strip
 * passes through both inner rows, so the name, the choice for a taken name and the description
 * reach the members together.
 */
#include "corvane/controls/rows/map_survey_row.h"

#include "corvane/document/job_document.h"
#include "corvane/settings/globals.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21121};
constexpr ControlId kStorePoint{446};
constexpr ControlId kDescription{456};
constexpr TextId kPointLabel{6989};

}  // namespace

// Needs an open job document, from which the remembered description is taken.
CCompoundMapSurveyControl::CCompoundMapSurveyControl(const QString& pointName)
    : CCompoundControl(kLayout),
      m_strPointName(pointName),
      m_strDescription(RememberedRowText(GetJobDocument()->NextNames())),
      m_ctlStorePoint(pointName) {}

void CCompoundMapSurveyControl::DoDataExchange(CDataExchange& dx) {
  CCompoundControl::DoDataExchange(dx);
  DDX_CompoundTextMode(dx, kStorePoint, m_ctlStorePoint, m_strPointName, m_nPointExistsChoice);
  DDX_SmartDescription(dx, kDescription, m_ctlDescription, m_strDescription);
}

void CCompoundMapSurveyControl::OnInitDialog() {
  CCompoundControl::OnInitDialog();
  m_ctlStorePoint.SetLabel(LoadResourceString(kPointLabel));
  // Shows the starting name and description at once, without an exchange by the screen.
  LoadControls();
}

}  // namespace corvane
