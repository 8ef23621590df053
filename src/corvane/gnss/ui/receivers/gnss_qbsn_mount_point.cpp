/*
 * Lets the surveyor type a mount point next to a read-only list of the active receiver's details.
 * The text travels both ways through the data exchange, which also checks it, while the details
 * are read once when the dialog opens.
 */
#include "corvane/gnss/ui/receivers/gnss_qbsn_mount_point.h"

#include "corvane/format/ui/field_checks.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/data_exchange.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21447};
constexpr ControlId kMountPoint{3595};
constexpr ControlId kDetails{4121};
constexpr TextId kNoBlanks{7813};

}  // namespace

CGnssQbsnMountPoint::CGnssQbsnMountPoint(Window* owner) : CDialogCE(kLayout, owner) {
  ShowOkCancelButtons();
}

void CGnssQbsnMountPoint::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  dx.PrepareEditCtrl(kMountPoint);
  // LimitText names no control and applies to the edit field prepared just before it.
  dx.LimitText(kLongestMountPoint);
  DDX_Text(dx, kMountPoint, m_mountPoint);
  DDV_MaxChars(dx, m_mountPoint, kLongestMountPoint);
  // Checked only when the text is taken from the field, so a preset with a blank can still be
  // shown. "BASE 01" is refused, "BASE_01" passes.
  if (dx.IsSaving() && m_mountPoint.contains(u' ')) FailDataExchange(dx, kNoBlanks);
}

void CGnssQbsnMountPoint::OnInitDialog() {
  CDialogCE::OnInitDialog();
  auto& details = Item<CEasyListCtrl>(kDetails);
  details.AddColumn("xxx");
  details.AddColumn("xxx");
  const ReceiverHandle receiver = rtkGetInstrument({});
  CRxSettingsBlock block;
  rtkGetRxSettingsBlock(receiver, block);
  const QString format = rtkGetCorrectionFormatString(rtkGetCorrectionFormat(receiver));
  const std::pair<TextId, QString> rows[] = {
      {TextId{7622}, {}},     {TextId{6703}, block.m_name}, {TextId{7814}, block.m_serialNumber},
      {TextId{3549}, format}, {TextId{7684}, {}},           {TextId{7815}, {}},
      {TextId{7816}, {}},
  };
  // Rows with an empty value show their label alone.
  for (const auto& [label, value] : rows) details.AddRow({LoadResourceString(label), value});
  details.AutoSizeColumns();
}

}  // namespace corvane
