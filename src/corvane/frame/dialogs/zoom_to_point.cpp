/*
 * Exchanges the name in an existing-point row with m_pointName, and hides the row's map button
 * once the base class has initialised the dialog.
 */
#include "corvane/frame/dialogs/zoom_to_point.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{20691};
constexpr ControlId kPoint{538};

}  // namespace

CZoomToPoint::CZoomToPoint() : CDialogCE(kLayout) {
  ShowOkCancelButtons();
}

void CZoomToPoint::DoDataExchange(CDataExchange& dx) {
  DDX_CompoundText(dx, kPoint, m_point, m_pointName);
}

void CZoomToPoint::OnInitDialog() {
  CDialogCE::OnInitDialog();
  m_point.HideMapButton();
}

}  // namespace corvane
