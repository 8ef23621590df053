/*
 * Fills a confirmation dialog with two lists made from one sequence of record pairs. OnInitDialog
 * sends each pair to a list according to whether it has a cause, and RecordLine composes its text
 * from the kind label and the display name. The naming functions are static and use no dialog
 * state, so they can be called without opening the dialog.
 */
#include "csmanager/ui/dependant_records.h"

#include "cscore/entries/record_entry.h"
#include "cscore/records/datum_records.h"
#include "cscore/records/zone_group_record.h"
#include "cscore/records/zone_record.h"
#include "framework/ui/controls/list_box.h"
#include "platform/resources.h"

namespace csmanager {
namespace {

constexpr DialogId kLayout{218};
constexpr ControlId kSelectedRecords{2172};
constexpr ControlId kDependentRecords{2173};
constexpr ControlId kWarning{2174};
constexpr TextId kDependsOn{238};
constexpr TextId kMolodensky{144};
constexpr TextId kSevenParameter{145};
constexpr TextId kMultipleRegression{148};
constexpr TextId kDatumGrid{149};
constexpr TextId kNoDatumTransformation{217};

TextId MethodNameOf(const tGeolibDatabaseRecord& record) {
  // typeid compares the exact dynamic type, so a class derived from one of these would match none
  // of them and get the empty id.
  const std::type_info& kind = typeid(record);
  if (kind == typeid(tSevenParameterRecord)) return kSevenParameter;
  if (kind == typeid(tMolodenskyRecord)) return kMolodensky;
  if (kind == typeid(tMultipleRegressionRecord)) return kMultipleRegression;
  if (kind == typeid(tDatumGridRecord)) return kDatumGrid;
  if (kind == typeid(tNoDatumConversionRecord)) return kNoDatumTransformation;
  return {};
}

QString KindAndName(const tGeolibDatabaseRecord& record) {
  const TextId kind = GetKindLabel(&record);
  return (kind ? platform::LoadResource(kind) : QString()) + ' ' + CDependantRecords::RecordDisplayName(record);
}

}  // namespace

CDependantRecords::CDependantRecords(const tDependents& pairs, TextId caption, TextId warning, int helpId,
                                     Window* parent)
    : CDialogCEShared(kLayout, parent), m_Pairs(pairs), m_Caption(caption), m_Warning(warning) {
  ShowOkCancelButtons();
  if (helpId != 0) SetHelpId(static_cast<unsigned>(helpId));
}

QString CDependantRecords::RecordDisplayName(const tGeolibDatabaseRecord& record) {
  // Unlike MethodNameOf, this cast also accepts derived types. A conversion whose method is not
  // recognised therefore still gets its brackets, as "Name ()"; a zone without a group is shown
  // the same way.
  if (dynamic_cast<const tDatumConversionRecord*>(&record)) {
    const TextId method = MethodNameOf(record);
    return record.GetName() + " (" + (method ? platform::LoadResource(method) : QString()) + ")";
  }
  if (const auto* zone = dynamic_cast<const tZoneRecord*>(&record)) {
    return record.GetName() + " (" + (zone->GetZoneGroup() ? zone->GetZoneGroup()->GetName() : QString()) + ")";
  }
  return record.GetName();
}

QString CDependantRecords::RecordLine(const tDependent& pair) {
  // A pair without a cause gives just "kind name". With a cause, two spaces, the "depends on" text
  // and the cause's own kind and name follow on the same line.
  QString line = KindAndName(*pair.m_Record);
  if (pair.m_Cause) line += "  " + platform::LoadResource(kDependsOn) + KindAndName(*pair.m_Cause);
  return line;
}

void CDependantRecords::OnInitDialog() {
  CDialogCEShared::OnInitDialog();
  if (m_Caption) SetWindowText(platform::LoadResource(m_Caption));
  if (m_Warning) SetDlgItemText(kWarning, platform::LoadResource(m_Warning));
  auto& selected = Item<framework::CEasyListBox>(kSelectedRecords);
  auto& dependent = Item<framework::CEasyListBox>(kDependentRecords);
  for (const tDependent& pair : m_Pairs) {
    // A pair without a record is skipped because RecordLine dereferences it. The cause alone
    // decides the list: none means the record was selected itself, otherwise it goes among the
    // dependants.
    if (!pair.m_Record) continue;
    (pair.m_Cause ? dependent : selected).AddString(RecordLine(pair));
  }
}

}  // namespace csmanager
