#include "corvane/coordsys/ui/keyin_wizard.h"

#include "corvane/coordsys/coordinate_system_error.h"
#include "corvane/coordsys/database/coordinate_system_select.h"
#include "corvane/coordsys/database/database_links.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/records/job_record_conversion.h"
#include "corvane/frame/coordinate_system_store.h"
#include "corvane/setup/current_setup.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr TextId kTitle{1593};
constexpr unsigned kHelpId = 33374;
constexpr TextId kAdoptedZone{3918};
constexpr TextId kZoneNameTaken{3662};
/// What a zone record of the database is before its projection is known.
constexpr std::uint16_t kZoneRecord = CSurveyFileRecordProjection::kZoneKindBit;

CCoordinateSystemSelect& Database() {
  return CCoordinateSystemSelect::Instance();
}

}  // namespace

CProjectionKeyInWizard::CProjectionKeyInWizard(const JobHandle& job) : m_job(job) {
  m_record.m_wProjectionRecordType = kZoneRecord;
  m_record.m_wHvnProjectionH = HorizontalProjectionMode::MapProjection;
  SetTitle(LoadResourceString(kTitle));
  ShowCancelButton();
  for (CWizardCEPage* page :
       std::initializer_list<CWizardCEPage*>{&m_typesPage, &m_zonePage, &m_obliqueMercatorPage, &m_ellipsoidPage,
                                             &m_translationsPage, &m_rotationsPage, &m_datumPage, &m_summaryPage}) {
    AddPage(*page);
  }
}

CHvnProjection& CProjectionKeyInWizard::JobEngine() const {
  return m_job.Setup().GetProjectionEngine();
}

unsigned CProjectionKeyInWizard::GetHelpId() const {
  return kHelpId;
}

DialogResult CProjectionKeyInWizard::DoModal() {
  if (!Database().GetDatabase()) {
    MessageBoxTextType(FormatCoordinateSystemError(ProjectionErrorKind::DatabaseNotRead, ResultCode::Fail),
                       MessageStyle::Error);
    return DialogResult::Cancel;
  }
  // Storing a zone reloads the database, which the job's transformer must not be built on meanwhile.
  CHvnProjection& engine = JobEngine();
  const bool fromDatabaseZone = engine.HasMapProjection();
  if (fromDatabaseZone) engine.ReleaseTransformer();
  const DialogResult result = CWizardCE::DoModal();
  // Opened only from the projection wizard, whose end puts a system in force again and says when it cannot.
  if (fromDatabaseZone && engine.HasMapProjection()) (void)engine.ReapplyCurrentRecord();
  return result;
}

bool CProjectionKeyInWizard::StoreKeyedZone() {
  // Whatever the caller began with, a keyed system is a zone of the projection chosen.
  CCvanProjectionRecord keyed = m_record;
  keyed.m_wProjectionRecordType = static_cast<std::uint16_t>(keyed.m_wZoneType);
  CMorwickProjectionRecord record;
  if (Failed(BuildFromJobRecord(keyed, record))) return false;
  if (!JobEngine().ResolveGeoidFile(record, /*strict=*/false)) return false;
  if (Failed(AttachExistingDatumAndEllipsoid(Database(), record))) return false;
  if (Failed(record.SetZoneGroupName(m_record.m_strRecordName, m_record.m_strZoneGroupName))) return false;
  if (record.IsZoneBasedSite() || (static_cast<std::uint16_t>(record.GetKind()) & kZoneRecord) == 0) return false;
  if (!record.GetRecord()) return false;

  if (Database().FindMatchingZone(record.GetRecord()) == ResultCode::False) {
    // The database has this zone already, under names of its own, which the caller then selects.
    const CMorwickProjectionRecord stored(Database().GetAddRefInterface());
    m_record.m_strRecordName = stored.GetName();
    m_record.m_strZoneGroupName = stored.GetZoneGroupName();
    MessageBoxText(FormatResourceStringValue(kAdoptedZone, stored.GetName()));
    return true;
  }
  if (Database().ZoneInGroupExists(m_record.m_strZoneGroupName, m_record.m_strRecordName)) {
    MessageBoxById(kZoneNameTaken);
    return false;
  }
  return Succeeded(AddOrReplaceDatabaseRecord(record, DatabaseEntry::Add));
}

}  // namespace corvane
