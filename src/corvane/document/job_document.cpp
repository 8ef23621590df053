/*
 * Builds a job document from its parts, keeps a few of its settings in the user's profile between
 * jobs, and takes it apart when the job closes. The constructor makes the parts, gives the
 * projection engine a database and then reads the profile; closing writes the profile first and
 * then empties the document. Both ways of taking it apart flush the pending polylines before the
 * records go, and close the job file near the end. Notices of added and removed records are passed
 * on to the derivations, the traverse and the open lines. Questions to the user go through the
 * attached screens.
 */
#include "corvane/document/job_document.h"

#include <array>
#include <tuple>

#include "branding/branding_info.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/document/derivation_index.h"
#include "corvane/document/job_companion.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/document/job_feature_records.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_polylines.h"
#include "corvane/document/job_progress.h"
#include "corvane/document/job_screens.h"
#include "corvane/document/job_setup_records.h"
#include "corvane/document/job_units_record.h"
#include "corvane/document/point_uses.h"
#include "corvane/document/traverse.h"
#include "corvane/features/job_features.h"
#include "corvane/features/linework_state.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/system/profile.h"
#include "framework/ui/message_box.h"
#include "platform/files/home.h"
#include "platform/files/paths.h"
#include "platform/system/registry.h"

namespace corvane {
namespace {

constexpr TextId kBackUpBeforeLeaving{2494};
constexpr auto kWorkAreaDatabase = "current.zcf";

// Pairs a profile entry's name with the switch that it sets, through a pointer to member, so that
// one loop serves reading and writing.
struct MapSwitchEntry {
  const char* name;
  bool MapSwitches::*value;
};

// The names are the keys under which the profile holds the switches, the dots in "Show Point
// Coordinate..." included. A changed name no longer finds the value stored under the old one, and
// the switch then keeps its default.
constexpr std::array<MapSwitchEntry, 9> kMapSwitchEntries{{
    {"Show Points", &MapSwitches::showPoints},
    {"Show Point Names", &MapSwitches::showPointNames},
    {"Show Point Descriptions", &MapSwitches::showPointDescriptions},
    {"Show Point Feature Codes", &MapSwitches::showPointFeatureCodes},
    {"Show Point Coordinate...", &MapSwitches::showPointCoordinates},
    {"Show Point Elevations", &MapSwitches::showPointElevations},
    {"Show Point Lines", &MapSwitches::showPointLines},
    {"Show Basemaps", &MapSwitches::showBasemaps},
    {"Smart Point Labels", &MapSwitches::smartPointLabels},
}};

// The document constructed last; not owned here, and null before the first one and after that one
// is destroyed.
CCorvaneDoc* g_jobDocument = nullptr;

/// Hands `exchange` each setting that the profile keeps for the document, as a section, an entry, the value, and the
/// highest value that has a meaning.
void ForEachProfileEntry(CCorvaneDoc& document, auto exchange) {
  // The units are exchanged in a copy, which SetUnits puts back afterwards. When writing, the same
  // values go back unchanged.
  JobUnits units = document.GetUnits();
  exchange("Units", "Survey", units.distance, DistanceUnit::UsSurveyFeet);
  exchange("Units", "Angle", units.angle, AngleUnit::Gons);
  exchange("Surveying", "AdjustEarthCurvature", units.curvature, CurvatureRefraction::Coefficient02);
  document.SetUnits(units);
  exchange("General", "AlphanumericPointNames", document.m_alphanumericPointNames, true);
  for (const MapSwitchEntry& entry : kMapSwitchEntries) {
    exchange("Map", entry.name, document.m_mapSwitches.*entry.value, true);
  }
}

// The default units are set first because each current value is also the fallback for an entry
// that the profile lacks.
void ReadProfile(CCorvaneDoc& document) {
  document.SetUnits({});
  ForEachProfileEntry(document, []<class Value>(const char* section, const char* entry, Value& value, Value highest) {
    const auto stored = static_cast<Value>(GetProfileInt(section, entry, static_cast<int>(value)));
    // A number outside the range leaves the default standing: a stored -1 for an angle unit lies
    // below Value{} and is passed over. For a switch the cast has already made any nonzero number
    // true, so a 7 reads as on.
    if (stored >= Value{} && stored <= highest) value = stored;
  });
}

// The lambda takes each value by copy, so writing cannot alter a setting. The azimuth format is
// written apart from the shared list because it comes from the engine, not from a member of the
// document.
void WriteProfile(CCorvaneDoc& document) {
  const Registry::Batch batch(Registry::User());
  ForEachProfileEntry(document, [](const char* section, const char* entry, auto value, auto /*highest*/) {
    std::ignore = WriteProfileInt(section, entry, static_cast<int>(value));  // remembered for the next job only
  });
  // Whether azimuths count from south is the engine's answer: on a south-west grid the record's flag means the
  // opposite.
  const bool fromSouth = document.GetCurrentSetup().GetProjectionEngine().GetAzimuthFormat();
  // Remembered for the next job only, as the entries above.
  std::ignore = WriteProfileInt("Units", "AzimuthFormat", fromSouth);
}

/// The database that the settings name, or else the work-area database, which every installation has.
void GiveEngineItsDatabase(CHvnProjection& engine, FileSettings& files) {
  QString& name = files.geodeticDbFile;
  // The name is a reference into the settings, so falling back changes the setting too: a name
  // whose file is gone is replaced by the work-area database there as well.
  if (name.isEmpty() || !FileExists(HomePath(name))) name = kWorkAreaDatabase;
  engine.SetDatabaseFile(name);
}

}  // namespace

CCorvaneDoc* GetJobDocument() {
  return g_jobDocument;
}

// The current setup is built from the dereferenced setup records, so the class must declare
// m_setupRecords before m_pCurrentSetup; members are initialised in order of declaration, not in
// the order of this list. The parts receive a document that is still under construction.
CCorvaneDoc::CCorvaneDoc(CGlobals& globals, CSettings& settings)
    : CJobFileDoc(settings),
      m_globals(globals),
      m_setupRecords(std::make_unique<JobSetupRecords>(*this)),
      m_pCurrentSetup(std::make_unique<CurrentSetup>(*m_setupRecords)),
      m_derivations(std::make_unique<DerivationIndex>(*this)),
      m_features(std::make_unique<JobFeatures>()),
      m_featureRecords(std::make_unique<JobFeatureRecords>(*this)),
      m_coordinateSystem(std::make_unique<JobCoordinateSystem>(*this)),
      m_unitsRecord(std::make_unique<JobUnitsRecord>(*this)),
      m_polylines(std::make_unique<JobPolylines>(*this)),
      m_traverse(std::make_unique<CTraverse>()),
      m_progress(std::make_unique<JobProgress>(*this)) {
  g_jobDocument = this;
  // The database itself is opened when it is first wanted.
  GiveEngineItsDatabase(m_pCurrentSetup->GetProjectionEngine(), Settings().m_files);
  ReadProfile(*this);
}

CCorvaneDoc::~CCorvaneDoc() {
  m_polylines->FlushPendingPolylines(false);
  m_polylines->JobClosing();
  m_traverse->JobClosing();
  for (const std::unique_ptr<JobCompanion>& companion : m_companions) {
    // An entry can be null, so each is checked before it is told.
    if (companion) companion->JobClosing();
  }
  m_companions.clear();
  m_features->JobClosing();
  // Named with its class, this runs the base version alone, without the saving of globals and the
  // resetting of the setup that this class's own DeleteContents does.
  CJobFileDoc::DeleteContents();
  JobLifeCycle(*this).CloseJobFile();
  // A newer document may have taken the pointer over: with A made before B, destroying A leaves B
  // in place.
  if (g_jobDocument == this) g_jobDocument = nullptr;
}

// Empties the document but keeps its parts for another job. The companions are told but, unlike in
// the destructor, not cleared from the list here.
void CCorvaneDoc::DeleteContents() {
  m_polylines->FlushPendingPolylines(false);
  m_globals.Save();
  m_traverse->JobClosing();
  m_derivations->Invalidate();
  TellCompanions([](JobCompanion& companion) { companion.JobClosing(); });
  m_features->JobClosing();
  CJobFileDoc::DeleteContents();
  m_polylines->JobClosing();
  m_DeletedPoints.clear();
  m_pCurrentSetup->ClearStationSetup();
  m_pCurrentSetup->GetTargetStore().ClearRecordIds();
  m_pCurrentSetup->GetGnssSetup().ClearGnssSetup();
  m_pCurrentSetup->GetProjectionEngine().ResetForNewJob();
  // The coordinate system keeps the address of a refused record only to compare it; left in place,
  // it could match a later record that happens to get the same address.
  m_coordinateSystem->JobClosing();
  JobLifeCycle(*this).CloseJobFile();
  // Set after the file is closed, since IsBusy takes an open file without a job as work under way.
  m_bNoJob = true;
}

// The answer decides only whether a backup runs; the result is true in each case, so this never
// holds up the closing.
bool CCorvaneDoc::SaveModified() {
  if (!Settings().m_general.promptBackup || !HasJob()) return true;
  const DialogResult answer = MessageBoxByIdType(kBackUpBeforeLeaving, MessageStyle::YesNo | MessageStyle::Question);
  if (answer == DialogResult::Yes) GetScreens().RunBackup();
  return true;
}

// The profile must be written first: DeleteContents resets the projection engine, which is asked
// for the azimuth format.
void CCorvaneDoc::OnCloseDocument() {
  WriteProfile(*this);
  DeleteContents();
}

QString CCorvaneDoc::GetJobFilePath() const {
  return m_JobFile.IsOpen() ? m_JobFile.GetFilePath() : QString();
}

QString CCorvaneDoc::GetTitle() const {
  return HasJob() ? m_JobFile.GetFileName() : branding::CHvnBrandingInfo::Instance()->GetAppName();
}

// Without an orientation from the engine the flags take their defaults; the last value tells
// whether there is a projection at all.
GridOrientation CCorvaneDoc::GetGridOrientation() const {
  CHvnProjection& engine = m_pCurrentSetup->GetProjectionEngine();
  const OrientationFlags flags = engine.GetGridOrientation().value_or(OrientationFlags{});
  return {flags.southAzimuth, flags.southGrid, flags.westGrid, engine.HasProjection()};
}

// Besides a calculation running or put off, the job counts as busy while its file does not flush
// each record, and while a file is open before the document has a job.
bool CCorvaneDoc::IsBusy() const {
  return m_bCalculating || m_bCalculationDeferred || m_progress->IsUnderWay() || !m_JobFile.IsFlushEachRecord() ||
         (m_bNoJob && m_JobFile.IsOpen());
}

// With no screens attached, callers get one default object, shared by all documents, and so need
// no null check.
JobScreens& CCorvaneDoc::GetScreens() const {
  static JobScreens none;
  return m_screens ? *m_screens : none;
}

// Null when no name was picked; otherwise the result of looking the name up.
CPointRecord* CCorvaneDoc::SelectPointByDescription(int filter) const {
  const std::optional<QString> name = GetScreens().PickPointName(filter);
  return name ? GetPointDatabase().FindPointByName(*name) : nullptr;
}

CPolyRecord* CCorvaneDoc::SelectLineByDescription(int filter) const {
  return GetScreens().PickLine(filter);
}

CRoadRecord* CCorvaneDoc::SelectRoadByDescription(CSelection& roads) const {
  return GetScreens().PickRoad(roads);
}

IconId CCorvaneDoc::GetPointSymbol(const CPointRecord& point) const {
  return GetPointMapSymbol(point);
}

void CCorvaneDoc::OnRecordAdded(CRecord& record) {
  const CPointRecord* point = AsPoint(&record);
  if (!point) return;
  m_lastAddedPointName = point->GetName();
  m_derivations->OnPointAdded(*point);
}

// A polyline is dropped from the open lines, which know it by its address. A point leaves the
// traverse before the derivations hear of it.
void CCorvaneDoc::OnRecordRemoved(CRecord& record) {
  if (const CPolyRecord* polyline = AsPolyline(&record)) m_features->OpenLines().ForgetPolyline(polyline);
  const CPointRecord* point = AsPoint(&record);
  if (!point) return;
  m_traverse->RemovePoint(*point);
  m_derivations->OnPointRemoved(*point);
}

void CCorvaneDoc::RegisterLineworkPoint(const CDbId& pointId) {
  m_features->OpenLines().AddUsedPoint(pointId);
}

bool CCorvaneDoc::ReplacePoint(CNewKeyinPoint& data) {
  return JobPointStore(*this).ReplacePoint(data);
}

}  // namespace corvane
