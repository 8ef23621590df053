#include "corvane/curves/ui/edit_roads_report.h"

#include "framework/ui/controls/list_ctrl.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{2087};
constexpr ControlId kList{1334};
/// The one column's heading, which the list does not show: a column needs a heading to exist.
const QString kColumnHeading = QStringLiteral("xxx");

}  // namespace

CEditRoadsReport::CEditRoadsReport(const QStringList& problems, Window* parent)
    : CDialogCE(kLayout, parent), m_problems(problems) {}

void CEditRoadsReport::OnInitDialog() {
  CDialogCE::OnInitDialog();
  auto& list = Item<CEasyListCtrl>(kList);
  list.AddColumn(kColumnHeading);
  for (const QString& problem : m_problems) list.AddRow({problem});
  list.AutoSizeColumns();
}

}  // namespace corvane
