/*
 * Lets the surveyor fill in the attribute values of one feature code, from opening to OK or
 * cancel. OnInitDialog decides whether the values passed in belong to the feature; that decision,
 * kept in m_mismatch, picks between editable rows and the read-only summary and later makes the
 * exchange and the cancel check leave the values alone. m_values is the working buffer, replaced
 * by CopyLast and written on OK, while m_openingValues keeps what came in, to tell whether
 * anything was changed.
 */
#include "corvane/features/ui/feature_attributes_dialog.h"

#include "corvane/document/job_document.h"
#include "corvane/document/job_feature_records.h"
#include "corvane/features/feature_library.h"
#include "corvane/features/job_features.h"
#include "corvane/features/ui/feature_icons.h"
#include "corvane/format/number_format.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/message_box.h"
#include "platform/ui/controls.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21076};
constexpr ControlId kListPlace{1472};
constexpr ControlId kSummary{539};
constexpr ControlId kTitle{3734};
constexpr ControlId kLayer{3735};
constexpr ControlId kKindIcon{3736};
constexpr ControlId kCopyLast{3737};
constexpr ControlId kRequiredLegend{3738};

constexpr TextId kPointFeatureTitle{2897};
constexpr TextId kLineFeatureTitle{1719};
constexpr TextId kLayerPrefix{1551};
constexpr TextId kCodeNotInLibrary{1721};
constexpr TextId kValuesOfAnotherFeature{1615};
constexpr TextId kCodeRow{1938};
constexpr TextId kAttributesRow{3065};
constexpr TextId kNoLastValues{1669};
constexpr TextId kDiscardChanges{2042};

constexpr int kSummaryIndent = 3;

// A real prints with the decimal places stored beside it; a value holding none of the three types
// gives an empty text.
QString SummaryValueText(const KdlAttributeValue& value) {
  if (const auto* integer = std::get_if<std::int32_t>(&value.value)) return QString::number(*integer);
  if (const auto* real = std::get_if<KdlAttributeValue::Real>(&value.value))
    return FormatNumber(real->value, real->decimalPlaces);
  if (const auto* text = std::get_if<QString>(&value.value)) return *text;
  return {};
}

}  // namespace

// Job, library and definition are kept as plain pointers, so they must outlive the screen. The
// values are copied, so the caller's own buffer stays as it was.
CKdlFeatureAttributes::CKdlFeatureAttributes(const CCorvaneDoc* job, QString codeText, QString pointName,
                                             const CKdlData* library, bool noDefaults,
                                             const CKdlAttributeBuffer& values, const CKdlFeatureDefinition* definition,
                                             Window* parent)
    : CDialogCE(kLayout, parent),
      m_job(job),
      m_library(library),
      m_definition(definition),
      m_codeText(std::move(codeText)),
      m_attributeList(job, std::move(pointName), this),
      m_values(values),
      m_openingValues(values),
      m_noDefaults(noDefaults) {
  ShowOkCancelButtons();
  OnClick(kCopyLast, [this] { CopyLast(); });
}

void CKdlFeatureAttributes::OnInitDialog() {
  if (m_definition) {
    if (m_definition->type == FeatureType::Point) SetWindowText(LoadResourceString(kPointFeatureTitle));
    if (m_definition->IsLine()) SetWindowText(LoadResourceString(kLineFeatureTitle));
  }
  CDialogCE::OnInitDialog();
  if (!m_definition) return;

  SetDlgItemText(kTitle, QStringLiteral("%1 (%2)").arg(
                             m_definition->description.isEmpty() ? m_definition->code : m_definition->description,
                             m_definition->code));
  SetDlgItemText(kLayer, LoadResourceString(kLayerPrefix) + m_definition->layer);
  ShowDlgItem(kLayer, !m_definition->layer.isEmpty());
  Item<platform::StaticIcon>(kKindIcon).SetIcon(GetFeatureKindIcon(m_definition));

  // Empty values cannot disagree, so a code without stored values skips the check and its message.
  // This has to be settled before ShowRows, which reads the flag.
  m_mismatch = m_values.HasData() && !ValuesMatchFeature();
  // Fails only on a layout or place missing from the resources, which the resource check finds.
  if (!m_attributeList.IsWindow()) std::ignore = m_attributeList.CreateInPlace(kListPlace, *this);

  CKdlAttributeBuffer last;
  ShowDlgItem(kCopyLast, !m_mismatch && !m_noDefaults && FindLastValues(last));
  ShowRows();
}

// Compares without the linework command that the stored code may carry; when it cannot be split
// off, the whole trimmed code is compared. Both kinds of failure show a message, so call this once
// per opening.
bool CKdlFeatureAttributes::ValuesMatchFeature() const {
  const std::optional<CodeAndCommand> stored = SplitCodeAndCommand(m_library, m_definition->code, m_values.GetCode());
  const QString storedCode = stored ? stored->codePart : m_values.GetCode().trimmed();
  const CKdlFeatureDefinition* found = m_library ? m_library->FindFeatureDefinition(storedCode) : nullptr;
  if (m_library && !found) {
    MessageBoxById(kCodeNotInLibrary);
    return false;
  }
  // With no library, found is null and the codes alone decide; with one, a code whose type has
  // become another, a line now a point say, is a mismatch too.
  if (!IsSameFeatureCode(m_definition->code, storedCode) || (found && found->type != m_definition->type)) {
    MessageBoxById(kValuesOfAnotherFeature);
    return false;
  }
  return true;
}

// Searches under the code as typed first, then under the definition's own code. With FN1 typed for
// the definition FN, FN1's values win and FN's are the fallback; typing fn skips the second
// search, as it differs only in case. Use the buffer only on true.
bool CKdlFeatureAttributes::FindLastValues(CKdlAttributeBuffer& values) const {
  const CCorvaneDoc* job = m_job;
  if (!job || !m_definition) return false;
  if (job->FeatureRecords().LoadLastAttributesOfCode(m_codeText, values) && values.HasData()) return true;
  return m_codeText.trimmed().compare(m_definition->code, Qt::CaseInsensitive) != 0 &&
         job->FeatureRecords().LoadLastAttributesOfCode(m_definition->code, values) && values.HasData();
}

void CKdlFeatureAttributes::ShowRows() {
  ShowDlgItem(kSummary, m_mismatch);
  ShowDlgItem(kListPlace, !m_mismatch);
  if (m_mismatch) {
    ShowDlgItem(kCopyLast, false);
    ShowDlgItem(kRequiredLegend, false);
    FillSummary();
    return;
  }
  // Values carry the code they were stored under, which goes before the typed one; after CopyLast
  // the rows thus follow the copied values' code.
  const QString code = m_values.HasData() ? m_values.GetCode() : m_codeText;
  QString featureCode;
  QString command;
  const CKdlFeatureDefinition* found = nullptr;
  if (m_library && CKdlData::SplitCode(code, featureCode, command))
    found = m_library->FindFeatureDefinition(featureCode);
  const int required = found
                           ? m_attributeList.BuildRows(!m_noDefaults, *found, m_values.HasData() ? &m_values : nullptr)
                           : m_attributeList.BuildRows(!m_noDefaults, *m_definition, nullptr);
  ShowDlgItem(kRequiredLegend, required > 0);
}

void CKdlFeatureAttributes::FillSummary() {
  auto& summary = Item<CEasyListCtrl>(kSummary);
  summary.DeleteAllItems();
  summary.AddRow({LoadResourceString(kCodeRow), m_definition->code});
  summary.AddRow({LoadResourceString(kAttributesRow), {}});
  const std::vector<KdlAttributeValue>& values = m_values.Values();
  // Values and attributes pair up by position, so the list ends with the shorter of the two: five
  // values against three attributes show three rows.
  for (std::size_t i = 0; i < values.size() && m_definition->GetAttributeAt(static_cast<int>(i)); ++i) {
    summary.AddRow({QString(kSummaryIndent, u' ') + values[i].name, SummaryValueText(values[i])});
  }
  summary.AutoSizeColumns();
}

void CKdlFeatureAttributes::CopyLast() {
  if (!m_definition || m_mismatch || m_noDefaults) return;
  CKdlAttributeBuffer last;
  if (!FindLastValues(last)) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxByIdType(kNoLastValues, MessageStyle::Error);
    return;
  }
  // m_openingValues stays untouched, so cancelling after a copy that changed something still asks
  // first.
  m_values = last;
  ShowRows();
}

void CKdlFeatureAttributes::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  // Loading needs nothing here, as ShowRows fills the fields. On a mismatch no rows were built to
  // read from, and GetValues returns the values as passed in.
  if (!dx.IsSaving() || m_mismatch || !m_definition) return;
  if (!m_attributeList.StoreValues(m_codeText, m_values, false)) dx.Fail();
  if (m_job) m_job->Features().SetAttributesEdited(m_values != m_openingValues);
}

bool CKdlFeatureAttributes::QueryCancel() {
  if (m_mismatch || !m_definition) return true;
  CKdlAttributeBuffer entered;
  // Only into the buffer, to compare with the values the dialog opened with.
  std::ignore = m_attributeList.StoreValues(m_codeText, entered, true);
  CKdlAttributeBuffer opening = m_openingValues;
  // The entries were stored under the code text, so an empty opening buffer gets the same code;
  // otherwise an untouched form could differ by its code alone.
  if (!opening.HasData()) opening.SetCode(m_codeText);
  if (entered == opening) return true;
  return MessageBoxByIdType(kDiscardChanges, MessageStyle::YesNo | MessageStyle::Warning) == DialogResult::Yes;
}

bool CKdlFeatureAttributes::PreTranslateMessage(const KeyEvent& key) {
  // Sends Tab from the copy button into the first attribute field. The key counts as handled even
  // when there is no field; Shift+Tab takes the usual way.
  if (key.IsPress(VirtualKey::Tab) && !key.shift && GetDlgItem(kCopyLast) && GetDlgItem(kCopyLast)->HasFocus()) {
    if (Window* first = m_attributeList.GetField(0)) first->SetFocus();
    return true;
  }
  return CDialogCE::PreTranslateMessage(key);
}

}  // namespace corvane
