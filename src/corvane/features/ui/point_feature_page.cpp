/*
 * Edits a point's feature codes through a code bar that works on the page's own lists and change
 * flag. An existing point loads its codes when the page opens and is written by `StoreChanges`; a
 * new point begins with what `StartFrom` left and hands its codes over through `GetCodes`.
 */
#include "corvane/features/ui/point_feature_page.h"

#include <utility>

#include "corvane/document/job_document.h"
#include "corvane/document/job_feature_records.h"
#include "corvane/features/job_features.h"
#include "corvane/jobdata/point_record.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21073};
constexpr ControlId kCodeBar{3726};
constexpr ControlId kCode{3740};
constexpr ControlId kAddCode{3741};
constexpr ControlId kPickCode{3727};

}  // namespace

CEditPointFeatures::CEditPointFeatures(CCorvaneDoc& job, const CPointRecord& point, bool existing)
    : CEasyTabPage(kLayout),
      m_job(job),
      m_pointName(point.GetName()),
      m_existing(existing),
      m_bar(&m_job, m_pointName, existing, this) {
  // The bar shares these members with the page; `StoreChanges` relies on the flag that it sets.
  m_bar.SetLists(m_pairs, m_changed, m_items);
  OnClick(kAddCode, [this] { AddTypedCode(); });
  OnClick(kPickCode, [this] { PickCode(); });
}

void CEditPointFeatures::DoDataExchange(CDataExchange& dx) {
  DDX_Dialog(dx, kCodeBar, m_bar);
}

void CEditPointFeatures::OnInitDialog() {
  CEasyTabPage::OnInitDialog();
  if (m_existing)
    std::ignore = m_bar.LoadPointCodes();
  else
    ShowStartingCodes();
  EnableDlgItem(kPickCode, m_job.Features().Library() != nullptr);
}

// Pairs and items are filled from the same codes, so they agree in order. The text counts only
// when there are no codes: " FENCE " is then kept as "FENCE" until the page opens.
void CEditPointFeatures::StartFrom(const KdlFeatureCodeInfoList& codes, const QString& codeText) {
  m_pairs.clear();
  for (const CFeatureCodeInfoItem& item : codes) m_pairs.push_back({item.userCode, item.lineworkCommand});
  CopyKdlAttributes(m_items, codes);
  m_startText = codes.empty() ? codeText.trimmed() : QString();
}

void CEditPointFeatures::ShowStartingCodes() {
  // Each code is selected in turn, so that the library's layer of each reaches the editor.
  for (int index = 0; index < static_cast<int>(m_pairs.size()); ++index) m_bar.SelectCode(index);
  // Taking the text out of the member keeps it from being added a second time.
  if (const QString text = std::exchange(m_startText, {}); !text.isEmpty())
    // A code that cannot be added is refused with its message, or left out when its attributes are cancelled; the page
    // then starts without it.
    std::ignore = m_job.FeatureRecords().AddCodeToPoint(m_pointName, false, &m_bar, m_pairs, m_items, text);
}

void CEditPointFeatures::AddTypedCode() {
  const QString text = GetDlgItemText(kCode).trimmed();
  if (text.isEmpty()) return;
  if (m_job.FeatureRecords().AddCodeToPoint(m_pointName, false, &m_bar, m_pairs, m_items, text)) {
    m_bar.MarkChanged();
    // The field is emptied only on success, so a refused code stays there to be corrected.
    SetDlgItemText(kCode, QString());
  }
  GetDlgItem(kCode)->SetFocus();
}

void CEditPointFeatures::PickCode() {
  std::ignore = m_job.FeatureRecords().PickFeatureCode(m_pointName, false, &m_bar, m_pairs, m_items);
}

// For a new point or without changes there is nothing to write, which counts as success. If
// storing fails, the flag stays set and a later call tries again; the linework is drawn only after
// the codes are stored.
bool CEditPointFeatures::StoreChanges(const CPointRecord& stored) {
  if (!m_existing || !m_changed) return true;
  if (!m_job.FeatureRecords().StoreFeatureRecords(stored.GetMetaDataId(), m_items)) return false;
  m_job.FeatureRecords().RefreshLinework();
  m_changed = false;
  return true;
}

}  // namespace corvane
