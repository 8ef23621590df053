#include "corvane/features/ui/quick_codes.h"

#include "corvane/document/job_document.h"
#include "corvane/document/job_feature_records.h"
#include "corvane/document/job_point_store.h"
#include "corvane/features/feature_library.h"
#include "corvane/features/job_features.h"
#include "corvane/format/ui/ensure_station_setup.h"
#include "corvane/frame/application.h"
#include "corvane/jobdata/builders/new_trss_point.h"
#include "corvane/jobdata/description_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/results/ui/result_list.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{20899};
constexpr ControlId kPointName{538};
constexpr TextId kTitle{4814};

}  // namespace

CQuickCodes::CQuickCodes(const JobHandle& job, QString pointName, Window* owner)
    : CSolutionInput(kLayout, owner),
      m_job(job),
      m_pointRow(pointName),
      m_pointName(std::move(pointName)),
      m_keypad(*this, m_job.Features(), [this](const QString& code) { MeasureCode(code); }) {}

QString CQuickCodes::GetTitle() const {
  return LoadResourceString(kTitle);
}

void CQuickCodes::OnInitDialog() {
  CSolutionInput::OnInitDialog();
  m_keypad.Show();
}

void CQuickCodes::DoDataExchange(CDataExchange& dx) {
  DDX_CompoundTextMode(dx, kPointName, m_pointRow, m_pointName, m_entryMode);
  m_keypad.Exchange(dx);
}

bool CQuickCodes::TakeFeatureCode(const QString& code, CNewTrssPoint& point) {
  CCorvaneDoc& job = m_job.Document();
  point.m_attributes.clear();
  if (code.isEmpty() || !m_job.Features().Library()) return true;
  return !job.FeatureRecords().ApplyCodeToItems(code, point.m_attributes) ||
         job.FeatureRecords().PromptForCodeAttributes(point.m_name, false, point.m_attributes);
}

void CQuickCodes::MeasureCode(const QString& code) {
  if (!UpdateData() || !EnsureStationSetup(true)) return;
  const bool features = QuickCodeKeypad::IsFeatureMode();
  CNewTrssPoint point(m_job.Document(), m_pointName, features ? QString() : code);
  point.m_prompts = {};
  point.m_rememberDescription = !features;
  if (!CCorvaneApp::TakeTraverseShot(point)) return;
  point.m_name = m_pointName;
  point.m_storeToExistingPoint = m_entryMode == ExistingPointAction::StoreToExisting;
  point.m_storeAsCheckShot = m_entryMode == ExistingPointAction::CheckShot;
  point.m_averageWithExistingPoint = m_entryMode == ExistingPointAction::AverageOnGrid;
  if (features && !TakeFeatureCode(code, point)) return;
  const CPointRecord* stored = JobPointStore(m_job.Document()).StorePoint(point);
  if (!stored) return point.ReportIfNotWritten();
  if (!features && m_job.Settings().m_descriptions.addNewDescription && !code.isEmpty())
    m_job.Document().GetDescriptionDatabase().AddDescription(code);
  if (CResultListControl* results = GetResultList()) {
    results->AddPointLines(*stored);
    results->AddBlankLine();
    results->AutoSizeColumns();
  }
  m_job.Document().NextNames().currentPoint = stored->GetName();
  m_pointName = m_job.Document().GetNextPointName(stored->GetName());
  m_entryMode = ExistingPointAction::None;
  LoadControls();
  GetDlgItem(kPointName)->SetFocus();
}

}  // namespace corvane
