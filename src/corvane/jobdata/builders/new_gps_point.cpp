#include "corvane/jobdata/builders/new_gps_point.h"

#include <algorithm>

#include "corvane/document/job_document.h"
#include "corvane/document/job_screens.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/settings/globals.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "rtk/records/output_data.h"

namespace corvane {
namespace {

constexpr TextId kReplaceNamesake{8926};
constexpr TextId kConfirmPointTitle{3240};

/// An offset point takes the place of a point of its name only when the surveyor agrees.
bool MayReplaceNamesake(const CNewRecordData& point) {
  if (!point.FindNamedPoint()) return true;
  const QString question = FormatResourceStringValue(kReplaceNamesake, point.m_name);
  return MessageBoxTextType(question, MessageStyle::YesNo | MessageStyle::Question) == DialogResult::Yes;
}

void StartAsGnssPoint(CNewRecordData& point) {
  point.m_prompts = PointPrompts::ForMeasuredPoints();
  point.m_layerId = GetGlobals().GetRememberedLayerId(LayerUse::GnssData);
}

}  // namespace

CNewGpsPoint::CNewGpsPoint(QString name, QString description, GnssPointKind kind)
    : CNewRecordData(std::move(name), std::move(description)), m_kind(kind) {
  StartAsGnssPoint(*this);
  if (kind == GnssPointKind::Autonomous) m_layerId = GetGlobals().GetRememberedLayerId(LayerUse::GnssAutonomous);
}

bool CNewGpsPoint::PromptForLayer() {
  return PromptWith({.name = true, .layer = true}, kConfirmPointTitle);
}

bool CNewGpsPoint::PromptWith(const PointPrompts& rows, TextId title) {
  CNewGpsPoint answers = *this;
  answers.m_prompts = rows;
  if (!GetJobDocument()->GetScreens().AskForGnssPointDetails(answers, LoadResourceString(title))) return false;
  answers.m_prompts = m_prompts;
  CNewRecordData::operator=(answers);
  return true;
}

CNewGpsOffsetPoint::CNewGpsOffsetPoint(QString name, QString description, KdlFeatureCodeInfoList attributes)
    : CNewRecordData(std::move(name), std::move(description)) {
  StartAsGnssPoint(*this);
  m_attributes = std::move(attributes);
}

CNewGpsOffsetDistDistPoint::CNewGpsOffsetDistDistPoint(QString name, QString description,
                                                       KdlFeatureCodeInfoList attributes)
    : CNewRecordData(std::move(name), std::move(description)) {
  StartAsGnssPoint(*this);
  m_attributes = std::move(attributes);
}

CPointRecord* CNewGpsPoint::Store() {
  CCorvaneDoc& document = *GetJobDocument();
  switch (m_existingPointAction) {
    case ExistingPointAction::CheckShot:
    case ExistingPointAction::StoreToExisting:
    case ExistingPointAction::AddDifferenceNotes:
      return Written(FindNamedPoint() && document.StoreGnssObservation(*this) ? FindNamedPoint() : nullptr);
    case ExistingPointAction::AverageOnGrid:
      return Written(document.StoreGnssPointAveragedOnGrid(*this) ? FindNamedPoint() : nullptr);
    case ExistingPointAction::AverageGeodetic:
      return Written(document.StoreGnssPointAveragedGeodetic(*this) ? FindNamedPoint() : nullptr);
    default:
      return StoreOverNamesake([&] { return document.StoreGnssObservation(*this) != nullptr; });
  }
}

bool CNewGpsPoint::SetGnssPosition(const CRtkPositionOutputData& position, bool promptName,
                                   CCompoundSmartDescCtrl* descriptionControl) {
  m_position = std::make_shared<const CRtkPositionOutputData>(position);
  m_descriptionControl = descriptionControl;
  if (promptName || m_prompts.NeedsPrompt()) {
    PointPrompts rows = m_prompts;
    rows.name = promptName || rows.name;
    if (!PromptWith(rows, m_promptTitle.value_or(kConfirmPointTitle))) {
      Discarded();
      return false;
    }
  }
  return Store() != nullptr;
}

CPointRecord* CNewGpsOffsetPoint::Store() {
  CCorvaneDoc& document = *GetJobDocument();
  if (!document.GetPointDatabase().FindPointByName(m_referencePointName)) return Written(nullptr);
  if (!MayReplaceNamesake(*this)) return Discarded();
  return StoreOverNamesake([&] { return document.StoreGnssOffsetPoint(*this) != nullptr; });
}

CPointRecord* CNewGpsOffsetDistDistPoint::Store() {
  CCorvaneDoc& document = *GetJobDocument();
  const bool hasReferences = std::ranges::all_of(m_sights, [&](const Sight& sight) {
    return document.GetPointDatabase().FindPointByName(sight.referencePointName);
  });
  if (!hasReferences) return Written(nullptr);
  if (!MayReplaceNamesake(*this)) return Discarded();
  return StoreOverNamesake([&] { return document.StoreGnssDistDistOffsetPoint(*this) != nullptr; });
}

}  // namespace corvane
