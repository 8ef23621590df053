#include "corvane/frame/new_job/new_job_answers.h"

#include <algorithm>
#include <tuple>

#include <QDate>

#include "corvane/core/units.h"
#include "corvane/format/format_settings.h"
#include "corvane/format/project_start_location.h"
#include "corvane/frame/job_files.h"
#include "corvane/jobdata/point_names.h"
#include "corvane/settings/settings.h"
#include "framework/files/path_names.h"
#include "framework/system/profile.h"
#include "framework/text/locale_settings.h"
#include "framework/text/resource_strings.h"
#include "platform/system/registry.h"

namespace corvane {
namespace {

constexpr char kSection[] = "New Project";
// The distance units in the order in which the remembered first points are written: each unit's point is also written
// under the units after it, so that this order leaves every unit with its own.
constexpr DistanceUnit kFirstPointUnits[] = {DistanceUnit::Metres, DistanceUnit::InternationalFeet,
                                             DistanceUnit::UsSurveyFeet};

std::size_t IndexOf(DistanceUnit unit) {
  return static_cast<std::size_t>(unit);
}

constexpr TextId kSouth{1386};
constexpr TextId kWest{1746};
constexpr TextId kDefaultDescription{3596};
constexpr TextId kAxisY{5783};
constexpr TextId kAxisX{5784};
constexpr TextId kElevation{5794};
constexpr TextId kAxisZ{5799};
constexpr TextId kNorth{5885};
constexpr TextId kEast{5886};

/// A stored code beyond `last` counts as missing.
template <class Choice>
Choice ReadChoice(const char* key, Choice fallback, Choice last) {
  const int stored = GetProfileInt(kSection, key, static_cast<int>(fallback));
  return stored >= 0 && stored <= static_cast<int>(last) ? static_cast<Choice>(stored) : fallback;
}

/// As long as the first point's description field takes.
constexpr qsizetype kMaxFirstPointDescription = 256;

/// The remembered name and description of the first point, when its fields could have held them: one beyond, from a
/// damaged or hand-edited profile, would be given to the new job's first point as no surveyor could have typed it.
QString ReadFirstPointName() {
  const QString fallback = QStringLiteral("1");
  const QString name = GetProfileString(kSection, "Name", fallback).trimmed();
  return IsValidPointName(name) ? name : fallback;
}

QString ReadFirstPointDescription() {
  const QString fallback = LoadResourceString(kDefaultDescription);
  const QString description = GetProfileString(kSection, "Description", fallback);
  const bool isTypable =
      description.size() <= kMaxFirstPointDescription &&
      std::ranges::none_of(description, [](QChar each) { return each.category() == QChar::Other_Control; });
  return isTypable ? description : fallback;
}

bool ReadFlag(const char* key, bool fallback) {
  return GetProfileInt(kSection, key, fallback) != 0;
}

template <class Choice>
void WriteChoice(const char* key, Choice value) {
  // Remembered for convenience only; a failure costs the surveyor nothing but choosing again.
  std::ignore = WriteProfileInt(kSection, key, static_cast<int>(value));
}

QString& LastControlFile(ControlFileUse use) {
  FileSettings& files = GetSettings().m_files;
  return use == ControlFileUse::Link ? files.control : files.controlImport;
}

void RecallControlFile(NewJobAnswers& answers) {
  const auto use = static_cast<ControlFileUse>(GetSettings().m_files.controlMethod);
  if (use != ControlFileUse::Import && use != ControlFileUse::Link) return;
  answers.controlFile = GetFileNameFromPath(LastControlFile(use));
  if (!answers.controlFile.isEmpty()) answers.controlFileUse = use;
}

}  // namespace

NewJobAnswers NewJobAnswers::Recall() {
  NewJobAnswers answers;
  answers.folder = FindJobFolder();
  answers.jobName = GetLocaleSettings().LocalizeDate(QDate::currentDate().toString("MM-dd-yyyy"), '-', true);

  const JobUnits open = GetJobUnits();
  answers.units.distance = ReadChoice("SurveyUnits", open.distance, DistanceUnit::UsSurveyFeet);
  answers.units.angle = ReadChoice("AngleUnits", open.angle, AngleUnit::Gons);
  answers.units.curvature = ReadChoice("EarthCurvatureRefraction", open.curvature, CurvatureRefraction::Coefficient02);
  answers.southAzimuth = ReadFlag("AzimuthFormat", GetJobOrientation().southAzimuth);
  answers.southWestGrid = ReadFlag("GridDirection", GetJobOrientation().growsSouth);

  RecallControlFile(answers);
  answers.useControlFileProjection = ReadFlag("ControlFileUseFileProjection", false);
  answers.selectProjection = ReadFlag("SelectProjectionForNewJob", false);

  answers.enterFirstPoint = ReadFlag("EnterPoint", true);
  answers.firstPointName = ReadFirstPointName();
  answers.firstPointDescription = ReadFirstPointDescription();
  for (const DistanceUnit unit : kFirstPointUnits)
    answers.firstPoints.at(IndexOf(unit)) = GetNewProjectStartLocation(unit);
  return answers;
}

void NewJobAnswers::Remember() const {
  const Registry::Batch batch(Registry::User());
  WriteChoice("SurveyUnits", units.distance);
  WriteChoice("AngleUnits", units.angle);
  WriteChoice("EarthCurvatureRefraction", units.curvature);
  WriteChoice("AzimuthFormat", southAzimuth);
  WriteChoice("GridDirection", southWestGrid);

  GetSettings().m_files.controlMethod = static_cast<int>(controlFileUse);
  if (HasControlFile()) {
    LastControlFile(controlFileUse) = controlFile;
    WriteChoice("ControlFileUseFileProjection", useControlFileProjection);
  } else {
    WriteChoice("SelectProjectionForNewJob", selectProjection);
  }

  WriteChoice("EnterPoint", enterFirstPoint);
  if (!enterFirstPoint) return;
  // Remembered for convenience only; a failure costs the surveyor nothing but choosing again.
  std::ignore = WriteProfileString(kSection, "Name", firstPointName);
  std::ignore = WriteProfileString(kSection, "Description", firstPointDescription);  // remembered only: nothing is lost
  for (const DistanceUnit unit : kFirstPointUnits) SetNewProjectStartLocation(firstPoints.at(IndexOf(unit)), unit);
}

QString NewJobAnswers::GetJobPath() const {
  QString path = folder + jobName;
  EnsureFileExtension(path, JobExtension());
  return path;
}

CoordinateLabels GetCoordinateLabels(bool southWestGrid) {
  using enum CoordinateDisplayOrder;
  const CoordinateDisplayOrder order = GetCoordinateDisplayOrder();
  const bool byAxis = order == EastNorthByAxis || order == NorthEastByAxis;
  const bool eastingFirst = order == EastNorth || order == EastNorthByAxis;

  TextId first = byAxis ? (southWestGrid ? kAxisY : kAxisX) : (southWestGrid ? kSouth : kNorth);
  TextId second = byAxis ? (southWestGrid ? kAxisX : kAxisY) : (southWestGrid ? kWest : kEast);
  if (eastingFirst) std::swap(first, second);
  return {eastingFirst, LoadResourceString(first), LoadResourceString(second),
          LoadResourceString(byAxis ? kAxisZ : kElevation).remove(':')};
}

DistanceUnitScope::DistanceUnitScope(DistanceUnit unit) : m_before(GetSettings().GetSurveyUnits()) {
  GetSettings().SetSurveyUnits(unit);
}

DistanceUnitScope::~DistanceUnitScope() {
  GetSettings().SetSurveyUnits(m_before);
}

}  // namespace corvane
