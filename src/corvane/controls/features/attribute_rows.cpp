/*
 * Runs a row for editing a point's feature codes, made of a feature bar, three buttons for recent
 * codes and a button that opens a picker. The row owns the code pairs and attributes, and hands
 * both to the feature bar and to the job's feature records, which work on these lists. Codes
 * arrive through DDX_CompoundAttributes, from the source list given to SetSourceCodes, or from the
 * stored point when the dialog opens. Saving copies the attributes back out to the caller's lists.
 */
#include "corvane/controls/features/attribute_rows.h"

#include "corvane/document/job_document.h"
#include "corvane/document/job_feature_records.h"
#include "corvane/features/job_features.h"
#include "corvane/jobdata/point_database.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21078};
constexpr ControlId kBarPlace{3726};
constexpr ControlId kPickCode{3727};
constexpr std::array kRecentButtons = {ControlId{3728}, ControlId{3729}, ControlId{3730}};
/// What the feature bar sends with the name of the layer that the library gives a code.
constexpr MessageId kMsgCodeLayer{0x800D};

}  // namespace

CCompoundKdlAttributeCtrl::CCompoundKdlAttributeCtrl(const QString& pointName, bool loadFromPoint, DialogId layout)
    : CCompoundControl(layout),
      m_featureBar(GetJobDocument(), pointName, loadFromPoint, this),
      m_bLoadFromPoint(loadFromPoint),
      m_strPointName(pointName) {
  // The button id is captured by value, because the handler outlives the loop variable.
  for (const ControlId button : kRecentButtons) OnClick(button, [this, button] { AddQuickCode(button); });
  OnClick(kPickCode, &CCompoundKdlAttributeCtrl::PickCode);
  OnMessage(kMsgCodeLayer, [this](Param wParam, Param layer) {
    SendToParent(kMsgCodeLayer, wParam, layer);
    return 0;
  });
}

CCompoundKdlAttributeCtrl::~CCompoundKdlAttributeCtrl() {
  // The destructor body runs before any member is destroyed, so the feature bar still exists while
  // the pairs are emptied.
  m_codePairs.clear();
}

CCompoundKdlAttributeControl::CCompoundKdlAttributeControl(const QString& pointName, bool loadFromPoint)
    : CCompoundKdlAttributeCtrl(pointName, loadFromPoint, kLayout) {}

// The list is borrowed, not copied: it must stay alive as long as the row can load or save. Null
// switches off both ApplyInitialCodes and the copy back on saving. The single code counts only
// when the list is empty.
void CCompoundKdlAttributeCtrl::SetSourceCodes(KdlFeatureCodeInfoList* codes, const QString& code) {
  m_pSourceCodes = codes;
  m_strSourceCode = code;
}

bool CCompoundKdlAttributeCtrl::ApplyInitialCodes() {
  if (!m_pSourceCodes) return false;
  if (!m_pSourceCodes->empty()) {
    // Attributes that the row already holds win over the source list.
    if (m_attributes.empty()) CopyKdlAttributes(m_attributes, *m_pSourceCodes);
    for (const CFeatureCodeInfoItem& item : m_attributes) {
      // The pair has to be in the list before its index is selected: starting from no pairs, two
      // items select 0 and then 1.
      m_codePairs.push_back({item.userCode, item.lineworkCommand});
      m_featureBar.SelectCode(static_cast<int>(m_codePairs.size()) - 1);
    }
  } else if (!m_strSourceCode.isEmpty()) {
    if (CCorvaneDoc* job = GetJobDocument()) {
      job->Features().RecentCodes().picked = m_strSourceCode;
      // Onto the row's codes, not the job; it says itself why a code is refused.
      std::ignore = job->FeatureRecords().AddCodeToPoint(m_strPointName, m_bLoadFromPoint, &m_featureBar, m_codePairs,
                                                         m_attributes, m_strSourceCode);
    }
  }
  // True says only that a source list was set, even if the code was refused or no job is open.
  return true;
}

void CCompoundKdlAttributeCtrl::DoDataExchange(CDataExchange& dx) {
  CCompoundControl::DoDataExchange(dx);
  // Runs after the base class's exchange, and writes to the borrowed list only on saving.
  if (dx.IsSaving() && m_pSourceCodes) CopyKdlAttributes(*m_pSourceCodes, m_attributes);
}

void CCompoundKdlAttributeCtrl::OnInitDialog() {
  CCompoundControl::OnInitDialog();
  ShowDlgItem(kRowEdit, false);
  // The bar gets its lists before its window is created and before LoadPointCodes is called.
  m_featureBar.SetLists(m_codePairs, m_bCodesChanged, m_attributes);
  // Fails only on a layout or place missing from the resources, which the resource check finds.
  if (!m_featureBar.IsWindow()) std::ignore = m_featureBar.CreateInPlace(kBarPlace, *this);
  const CCorvaneDoc* job = GetJobDocument();
  // Stored codes are loaded only for a named point that the job really contains.
  if (!m_strPointName.isEmpty() && m_bLoadFromPoint && job && job->GetPointDatabase().FindPointByName(m_strPointName)) {
    std::ignore = m_featureBar.LoadPointCodes();
  }
  ShowRecentCodes();
}

void CCompoundKdlAttributeCtrl::ShowRecentCodes() {
  const CCorvaneDoc* job = GetJobDocument();
  for (std::size_t i = 0; i < kRecentButtons.size(); ++i) {
    // The caption is also the data: AddQuickCode reads the code back from it. Without a job the
    // captions are blank, and a tap on a blank button does nothing.
    SetDlgItemText(kRecentButtons[i], job ? job->Features().RecentCodes().latest[i].trimmed() : QString());
    ShowDlgItem(kRecentButtons[i], true);
  }
}

void CCompoundKdlAttributeCtrl::AddQuickCode(ControlId button) {
  CCorvaneDoc* job = GetJobDocument();
  const QString code = GetDlgItemText(button);
  if (!job || code.isEmpty()) return;
  RecentFeatureCodes& recent = job->Features().RecentCodes();
  recent.picked = code;
  // Linework is touched only when the code was added.
  if (job->FeatureRecords().AddCodeToPoint(m_strPointName, m_bLoadFromPoint, &m_featureBar, m_codePairs, m_attributes,
                                           code)) {
    job->FeatureRecords().ApplyFeatureCodesToLinework(m_attributes, m_strPointName);
  }
  // Cleared whether or not the code was accepted, so that the pick does not outlast this call.
  recent.picked.clear();
  ShowRecentCodes();
}

void CCompoundKdlAttributeCtrl::PickCode() {
  // The job is tested before the flag is set, so a tap without a job cannot leave m_bPicking stuck
  // at true.
  CCorvaneDoc* job = GetJobDocument();
  // The picker runs its own loop; a second tap meanwhile is not to start another.
  if (!job || std::exchange(m_bPicking, true)) return;
  std::ignore =
      job->FeatureRecords().PickFeatureCode(m_strPointName, m_bLoadFromPoint, &m_featureBar, m_codePairs, m_attributes);
  m_bPicking = false;
  // Refreshed whatever the picker returned.
  ShowRecentCodes();
}

// The order matters: on loading, the attributes are copied in before the row's own exchange; on
// saving, they are copied out after it, so that they include what that exchange collected.
void DDX_CompoundAttributes(CDataExchange& dx, ControlId id, CCompoundKdlAttributeCtrl& row,
                            KdlFeatureCodeInfoList& attributes) {
  AttachCompoundControl(dx, id, row);
  if (dx.IsLoading()) CopyKdlAttributes(row.m_attributes, attributes);
  row.ExchangeWithin(dx);
  if (dx.IsSaving()) CopyKdlAttributes(attributes, row.m_attributes);
}

}  // namespace corvane
