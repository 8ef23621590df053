#include "corvane/controls/rows/compound_exchange.h"

#include <QLineEdit>
#include <QStyle>

#include "framework/ui/control_logger.h"
#include "framework/ui/controls/easy_edit.h"
#include "framework/ui/dialog_shared.h"

namespace corvane {
namespace {

/// The size that a visible edit needs to show all of its text, if it has less.
std::optional<QSize> EditSizeNeededIfCut(const CEasyEdit& edit) {
  const auto* line = qobject_cast<const QLineEdit*>(&edit.Widget());
  if (!line || !line->isVisible() || line->text().isEmpty()) return std::nullopt;
  // A line edit keeps its frame and a margin of two pixels either side of its text.
  constexpr int kTextMargin = 2;
  const int frame = line->hasFrame() ? line->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, line) : 0;
  const QMargins margins = line->textMargins();
  const int around = 2 * (frame + kTextMargin) + margins.left() + margins.right();
  const QSize needed(line->fontMetrics().horizontalAdvance(line->text()) + around, line->height());
  return needed.width() > line->width() ? std::optional(needed) : std::nullopt;
}

}  // namespace

void TraceRowTexts(const CDataExchange& dx, ControlId id, const CCompoundControl& row) {
  framework::CControlLogger& trace = *framework::GetControlLogger();
  if (!trace.IsStarted()) return;
  const auto* dialog = dynamic_cast<const framework::CDialogCEShared*>(&dx.Dialog());
  const unsigned screen = dialog ? dialog->GetLayoutId().number : 0;
  if (const Window* label = row.GetDlgItem(kRowLabel)) {
    if (const auto needed = framework::SizeNeededIfCut(*label))
      trace.LogCompoundControl(screen, id, label->Widget().size(), *needed, label->GetWindowText());
  }
  if (const CEasyEdit* edit = row.GetEdit()) {
    if (const auto needed = EditSizeNeededIfCut(*edit))
      trace.LogCompoundControl(screen, id, edit->Widget().size(), *needed, edit->GetWindowText());
  }
}

void AttachCompoundControl(CDataExchange& dx, ControlId id, CCompoundControl& row) {
  if (!row.IsWindow()) {
    // A screen whose layout lacks the row's placeholder is a fault of that layout, reported as for any control, not
    // a failed exchange that would leave every later row of the screen unloaded without a word.
    if (!dx.Dialog().GetDlgItem(id)) dx.PrepareCtrl(id);
    if (!row.CreateInPlace(id, dx.Dialog())) dx.Fail();
  }
  dx.PrepareCtrl(id);
}

void DDX_CompoundControl(CDataExchange& dx, ControlId id, CCompoundControl& row) {
  DDX_Dialog(dx, id, row);
  if (dx.IsLoading()) TraceRowTexts(dx, id, row);
}

void DDX_CompoundDouble(CDataExchange& dx, ControlId id, CCompoundControl& row, double& value) {
  ExchangeRowMember(dx, id, row, row.m_dValue, value);
}

void DDX_CompoundText(CDataExchange& dx, ControlId id, CCompoundControl& row, QString& text) {
  ExchangeRowMember(dx, id, row, row.m_strText, text);
}

void DDX_CompoundTextIfGiven(CDataExchange& dx, ControlId id, CCompoundControl& row, QString& text) {
  if (dx.IsLoading() && text.isEmpty()) return DDX_CompoundControl(dx, id, row);
  DDX_CompoundText(dx, id, row, text);
}

void DDX_CompoundLocation(CDataExchange& dx, ControlId id, CCompoundControl& row, CLocation& location) {
  ExchangeRowMember(dx, id, row, row.m_location, location);
}

void DDX_CompoundFlag(CDataExchange& dx, ControlId id, CCompoundControl& row, bool& flag) {
  ExchangeRowMember(dx, id, row, row.m_bChoice, flag);
}

void ExchangeRowOption(CDataExchange& dx, ControlId id, CCompoundControl& row, bool& flag, ScrollItemType whenSet,
                       ScrollItemType whenClear) {
  AttachCompoundControl(dx, id, row);
  if (dx.IsLoading()) row.SelectOption(flag ? whenSet : whenClear);
  flag = row.GetValueKind() == whenSet;
}

}  // namespace corvane
