/*
 * Lets the surveyor key in one point and leaves the result in public members for the caller. The
 * constructor proposes a name and a numbered description, the data exchange binds the rows to the
 * members, and OK closes the dialog only once they are accepted.
 */
#include "corvane/exchange/ui/coordinate_keyin_dialog.h"

#include "corvane/format/ui/plain_fields.h"
#include "framework/run_memory.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{1915};
constexpr ControlId kLocation{646};
constexpr ControlId kPointName{728};
constexpr ControlId kDescription{336};
constexpr TextId kDefaultDescription{3234};

/// The dialogs opened in this run, counted from 0, so that each proposes a description of its own.
int NextDialogNumber() {
  static framework::RunMemory<int> opened;
  // The old count is returned: 0 for the first dialog, 1 for the second.
  return (*opened)++;
}

}  // namespace

CCoordinate::CCoordinate(const QString& proposedName, Window* owner)
    : CDialogCE(kLayout, owner),
      m_pointName(proposedName),
      m_description(FormatResourceStringValue(kDefaultDescription, NextDialogNumber())),
      m_nameRow(proposedName) {
  ShowOkCancelButtons();
}

void CCoordinate::DoDataExchange(CDataExchange& dx) {
  DDX_CompoundLocationPoint(dx, kLocation, m_locationRow, m_location, m_locationText, m_locationMode);
  DDX_CompoundText(dx, kPointName, m_nameRow, m_pointName);
  DDX_LongText(dx, kDescription, m_description);
}

void CCoordinate::OnOK() {
  // After a refused entry the dialog stays open and no control states are saved.
  if (!UpdateData()) return;
  SaveControlStates();
  EndDialog(DialogResult::Ok);
}

}  // namespace corvane
