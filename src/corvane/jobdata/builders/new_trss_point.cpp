#include "corvane/jobdata/builders/new_trss_point.h"

#include <array>
#include <cmath>

#include <QDateTime>

#include "corvane/document/job_document.h"
#include "corvane/document/job_scopes.h"
#include "corvane/document/job_screens.h"
#include "corvane/document/shot_reductions.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/format_settings.h"
#include "corvane/format/time_format.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/rep_set.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/job_records.h"

namespace corvane {
namespace {

constexpr TextId kNewPointTitle{2779};
constexpr TextId kCheckOrAverageTitle{2804};
constexpr TextId kExistingPointTitle{4293};
constexpr TextId kFarFromExistingPoint{6986};
constexpr TextId kAverage{4974};
constexpr TextId kCancel{15003};
constexpr TextId kDateAndTime{6826};
constexpr TextId kCheckShotNote{4024};

/// Two inches.
constexpr double kAveragingToleranceMetres = 0.0508;

struct DifferenceTexts {
  TextId northEastGrid;
  TextId southWestGrid;
  bool isNorthFirst;
};

/// By CoordinateDisplayOrder.
constexpr std::array<DifferenceTexts, 4> kDifferenceTexts{{
    {TextId{5967}, TextId{6009}, true},
    {TextId{5968}, TextId{6010}, false},
    {TextId{5969}, TextId{5970}, false},
    {TextId{5970}, TextId{5969}, true},
}};

const CSmartTarget* FindCurrentTarget() {
  const CCorvaneDoc* document = GetJobDocument();
  return document ? document->GetCurrentSetup().GetCurrentTarget() : nullptr;
}

/// Where the builder's raw shot, or the mean of its sets, comes down; leaves the reduced values in the builder.
CLocation ReduceAndLocate(CNewTrssPoint& data) {
  if (data.m_setObservations) MeanOfRepSets(*data.m_setObservations, data.m_shot);
  const bool isReduced = GetJobDocument()->GetCurrentSetup().ReduceShot(data.m_shot, data.m_target);
  return isReduced ? data.ComputeShotLocation() : CLocation::InitNull();
}

}  // namespace

QString FormatCoordinateDifferences(const CLocation& differences) {
  const auto order = static_cast<std::size_t>(GetCoordinateDisplayOrder());
  const DifferenceTexts& texts = kDifferenceTexts[order < kDifferenceTexts.size() ? order : 0];
  const QString north = FormatDistance(differences.y);
  const QString east = FormatDistance(differences.x);
  return FormatResourceStringValue(IsGridReversed() ? texts.southWestGrid : texts.northEastGrid,
                                   texts.isNorthFirst ? north : east, texts.isNorthFirst ? east : north,
                                   FormatVerticalDistance(differences.z));
}

CNewTrssPoint::CNewTrssPoint(QString name, QString description, const CShotData& shot)
    : CNewRecordData(std::move(name), std::move(description)), m_target(FindCurrentTarget()), m_shot(shot) {
  m_prompts = PointPrompts::ForMeasuredPoints();
  m_prompts.target = GetSettings().m_surveying.promptHR;
  m_layerId = GetGlobals().GetRememberedLayerId(LayerUse::Survey);
}

void CNewTrssPoint::SetDefaults() {
  CNewTrssPoint fresh({}, m_description);
  fresh.m_attributes = std::move(m_attributes);
  fresh.m_pictures = std::move(m_pictures);
  fresh.m_descriptionControl = m_descriptionControl;
  *this = fresh;
}

bool CNewTrssPoint::PromptForPointData() {
  if (m_fromSetObservations) m_prompts.target = false;
  if (!m_prompts.NeedsPrompt()) {
    if (!AskForCodeAttributes()) return false;
    // The row stays in step with the codes, as the prompt would have left it.
    if (m_descriptionControl && GetSettings().m_features.useKdlInsteadOfDesc)
      GetJobDocument()->GetScreens().GiveCodesToDescriptionRow(*m_descriptionControl, m_attributes);
    return true;
  }

  CNewTrssPoint answers = *this;
  TextId title = kNewPointTitle;
  if (m_storeAsCheckShot || m_averageWithExistingPoint || m_storeToExistingPoint) {
    title = m_storeToExistingPoint ? kExistingPointTitle : kCheckOrAverageTitle;
    answers.m_prompts = {.picture = m_prompts.picture, .target = m_prompts.target};
  }
  if (answers.m_prompts.NeedsPrompt() && !GetJobDocument()->GetScreens().AskForShotDetails(answers, title))
    return false;

  answers.m_prompts = m_prompts;
  if (!answers.AskForCodeAttributes()) return false;
  *this = answers;
  m_target = FindCurrentTarget();
  GetGlobals().RememberLayer(LayerUse::Survey, m_layerId);
  return true;
}

bool CNewTrssPoint::AskForCodeAttributes() {
  CCorvaneDoc& document = *GetJobDocument();
  if (!m_attributes.empty() || !GetSettings().m_features.useKdlInsteadOfDesc || m_description.trimmed().isEmpty())
    return true;
  if (!document.ApplyCodeToItems(m_description, m_attributes) ||
      document.PromptForCodeAttributes(m_name, false, m_attributes))
    return true;
  m_attributes.clear();
  return false;
}

CPointRecord* CNewTrssPoint::StorePoint() {
  if (IsDiscardedAsDuplicate()) return Discarded();
  CCorvaneDoc& document = *GetJobDocument();
  if (m_storeAsCheckShot || m_addDifferenceNotes || m_storeToExistingPoint) {
    if (!document.StoreShotToExistingPoint(*this)) return Written(nullptr);
    if (m_storeAsCheckShot || m_addDifferenceNotes) AddCheckShotNotes();
    return Written(FindNamedPoint());
  }
  if (m_averageWithExistingPoint) {
    if (!CheckAgainstExistingPoint()) return Discarded();
    return Written(document.StoreShotAveragedOnGrid(*this) ? FindNamedPoint() : nullptr);
  }
  return StoreOverNamesake([&] { return document.StoreShotPoint(*this); });
}

CLocation CNewTrssPoint::ComputeShotLocation() const {
  if (!IsSet(m_shot.m_horizontalDistance)) return CLocation::InitNull();
  const CCorvaneDoc& document = *GetJobDocument();
  const std::optional<OrientedStation> station =
      document.FindOrientedStation(document.GetCurrentSetup().GetStationSetupRecordId());
  if (!station) return CLocation::InitNull();
  return station->Locate(m_shot, m_target ? ZeroIfUnset(m_target->GetTotalHeight()) : 0.0);
}

bool CNewTrssPoint::CheckAgainstExistingPoint() {
  const CPointRecord* point = FindNamedPoint();
  if (!point) return true;
  const CLocation known = point->GetGridLocation();
  const CLocation observed = ReduceAndLocate(*this);
  const double horizontal = known.HorizontalDistanceTo(observed);
  const double vertical = known.HasElevation() && observed.HasElevation() ? std::abs(known.z - observed.z) : 0.0;
  if (horizontal <= kAveragingToleranceMetres && vertical <= kAveragingToleranceMetres) return true;
  return AskYesNo(
      FormatResourceStringValue(kFarFromExistingPoint, FormatDistance(horizontal), FormatVerticalDistance(vertical)),
      LoadResourceString(kAverage), LoadResourceString(kCancel));
}

void CNewTrssPoint::AddCheckShotNotes() {
  const CPointRecord* point = FindNamedPoint();
  const CLocation observed = point ? ReduceAndLocate(*this) : CLocation::InitNull();
  if (!observed.HasPosition()) return;

  CCorvaneDoc& document = *GetJobDocument();
  const CSurveyFileDelayWriteHelper writes;
  const QDateTime now = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
  const QString time = FormatResourceStringValue(kDateAndTime, FormatDate(now.date()), FormatTimeOfDayMs(now.time()));
  const CDbId heading =
      document.AddNoteGetId(NoteType::Program, FormatResourceStringValue(kCheckShotNote, time), m_observationId);
  if (!heading) return;
  // The point is stored; the note only gives its differences.
  std::ignore = document.AddNote(NoteType::Program,
                                 FormatCoordinateDifferences(point->GetGridLocation().Difference(observed)), heading);
}

bool CNewTrssPoint::IsDiscardedAsDuplicate() const {
  const CPointRecord* station = GetJobDocument()->GetCurrentSetup().GetOccupiedPoint();
  return GetGlobals().IsDuplicateShot(m_shot, station ? station->GetName() : QString());
}

CPointRecord* CNewOffsetDistancePoint::StorePoint() {
  if (IsDiscardedAsDuplicate()) return Discarded();
  return StoreOverNamesake([this] { return GetJobDocument()->StoreOffsetDistancePoint(*this); });
}

CPointRecord* CNewOffsetAnglePoint::StorePoint() {
  if (IsDiscardedAsDuplicate()) return Discarded();
  return StoreOverNamesake([this] { return GetJobDocument()->StoreOffsetAnglePoint(*this); });
}

CPointRecord* CNewDualPrismOffsetPoint::StorePoint() {
  return StoreOverNamesake([this] { return GetJobDocument()->StoreDualPrismOffsetPoint(*this); });
}

void CNewShootFromTwoEndsPoint::SetDefaults() {
  CNewTrssPoint::SetDefaults();
  m_preTraverseSets = m_postTraverseSets = nullptr;
  m_postTraverseInstrumentHeight = kUnset;
  m_finalShot.Invalidate();
}

CPointRecord* CNewShootFromTwoEndsPoint::StorePoint() {
  if (IsDiscardedAsDuplicate()) return Discarded();
  return StoreOverNamesake([this] { return GetJobDocument()->StoreShootFromTwoEndsPoint(*this); });
}

CNewLevelShotPoint::CNewLevelShotPoint(QString name, QString description, double reducedLevel)
    : CNewRecordData({}, std::move(description)) {
  m_prompts = PointPrompts::ForMeasuredPoints();
  m_prompts.name = true;
  CNewLevelShotPoint::SetDefaults();
  m_name = std::move(name);
  m_reducedLevel = reducedLevel;
}

void CNewLevelShotPoint::SetDefaults() {
  m_name.clear();
  m_reducedLevel = kUnset;
  m_layerId = GetGlobals().GetRememberedLayerId(LayerUse::Survey);
  m_pointKind = ExistingPointAction::None;
  m_existingPointOption = false;
  m_storeCancelled = false;
  m_levelScreens.fill(nullptr);
}

bool CNewLevelShotPoint::PromptForPointData() {
  // A level has no target, and the name alone is reason enough to ask.
  m_prompts.target = false;
  if (!m_prompts.name && !m_prompts.NeedsPrompt()) return true;

  CNewLevelShotPoint answers = *this;
  if (!GetJobDocument()->GetScreens().AskForLevelShotDetails(answers, kNewPointTitle)) return false;
  if (answers.m_pointKind == ExistingPointAction::None) answers.m_pointKind = ExistingPointAction::UseNewName;
  *this = answers;
  GetGlobals().RememberLayer(LayerUse::Survey, m_layerId);
  return true;
}

bool CNewLevelShotPoint::StorePoint() {
  CCorvaneDoc* job = GetJobDocument();
  return job && job->StoreLevelShotPoint(*this);
}

}  // namespace corvane
