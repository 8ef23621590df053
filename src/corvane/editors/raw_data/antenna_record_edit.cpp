/*
 * Changes an antenna record's height, serial number or measuring mark for the ticked records that
 * use it. Helper functions first trace those records to job points and their dependents, from
 * which the confirmation texts are built. StoreAntennaChange then either replaces the antenna for
 * all its users or stores a separate one and points the ticked users at it. It asks nothing
 * itself, so confirmation has to come first. Reduction runs after the writes are finished.
 */
#include "corvane/editors/raw_data/antenna_record_edit.h"

#include <algorithm>
#include <cmath>

#include "corvane/document/job_document.h"
#include "corvane/document/job_scopes.h"
#include "corvane/jobdata/point_database.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/stakeout_records.h"
#include "rtk/antennas/antenna.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

constexpr double kSameHeight = 0.001;  // metres
constexpr std::size_t kMostNamesListed = 10;

constexpr TextId kBasePointKind{6711};
constexpr TextId kGnssPointKind{6903};
constexpr TextId kPointHasDependents{7103};
constexpr TextId kChangeThemAll{7104};
constexpr TextId kTickedPoints{2950};
constexpr TextId kPointsThatMove{7233};

// An empty name stands for a record that is not found, and callers take it to mean that there is
// no point.
QString PointNameOfRecord(const CCorvaneDoc& document, const CDbId& metaData) {
  const auto* point = document.FindRecord<CSurveyFileRecordPointMetaData>(metaData);
  return point ? point->m_pointName : QString();
}

/// The first names of the list, and ",..." when there are more.
QString FirstNames(const QStringList& names) {
  // Twelve names give the first ten followed by ",...", while exactly ten are listed without it.
  return names.mid(0, kMostNamesListed).join(", ") +
         (names.size() > static_cast<qsizetype>(kMostNamesListed) ? ",..." : "");
}

QStringList NamesOf(const PointList& points) {
  QStringList names;
  for (const CPointRecord* point : points) names.append(point->GetName());
  return names;
}

/// The job's point that the record stands for, or null.
CPointRecord* RecordPoint(const CCorvaneDoc& document, const CDbId& id, QString& kind) {
  const QString name = GetRecordPointName(document, id, kind);
  return name.isEmpty() ? nullptr : document.GetPointDatabase().FindPointByName(name);
}

// Gives the number of failures, 0 or 1, so that the caller can add the results up.
template <class Record>
int Store(CCorvaneDoc& document, std::unique_ptr<Record> copy) {
  return document.StoreRecord(std::move(copy)) ? 0 : 1;
}

/// Points an observation or a base at the new antenna; gives 1 when that could not be stored.
int Repoint(CCorvaneDoc& document, const CSurveyFileRecord& record, const CDbId& newAntenna) {
  if (const auto* vector = RecordCast<CSurveyFileRecordGpsObservation>(&record)) {
    auto copy = NewVersionOf(*vector);
    copy->m_RoverAntenna = newAntenna;
    return Store(document, std::move(copy));
  }
  if (const auto* position = RecordCast<CSurveyFileRecordGpsObservationCoordinate>(&record)) {
    auto copy = NewVersionOf(*position);
    copy->m_RoverAntenna = newAntenna;
    return Store(document, std::move(copy));
  }
  // A ticked base takes the new antenna too, or its points would keep the old one.
  if (const auto* base = RecordCast<CSurveyFileRecordGpsBase>(&record)) {
    auto copy = NewVersionOf(*base);
    copy->m_BaseAntenna = newAntenna;
    return Store(document, std::move(copy));
  }
  // A record of another kind is left as it is and does not count as a failure.
  return 0;
}

/// Takes the slant radius and the offset of the chosen mark from the antenna file; a type that the file lacks keeps
/// those stored.
void CompleteFromAntennaFile(CSurveyFileRecordGpsAntenna& record) {
  rtk::CAntenna antenna;
  antenna.m_name = record.m_IniType;
  antenna.m_measureToIndex = record.m_MeasureMethod;
  // The stored values go in before the lookup because the antenna's values are copied back
  // afterwards whatever the lookup did.
  antenna.m_slantRadius = record.m_SlantRadius;
  antenna.m_verticalOffset = record.m_PhaseCenterOffset;
  rtk::rtkGetAntennaParameters(antenna);
  record.m_SlantRadius = antenna.m_slantRadius;
  record.m_PhaseCenterOffset = antenna.m_verticalOffset;
}

}  // namespace

std::vector<AntennaMark> AntennaMarksOf(const QString& antennaType) {
  std::vector<AntennaMark> marks;
  // The loop has no upper bound of its own: methods are tried one after another from the phase
  // centre, and the first without a name ends the list.
  for (int method = rtk::CAntenna::kPhaseCentre;; ++method) {
    QString name = rtk::rtkGetAntennaMeasureMarkName(antennaType, method);
    if (name.isEmpty()) break;
    marks.push_back({method, std::move(name)});
  }
  return marks;
}

AntennaValues ReadAntennaValues(const CSurveyFileRecordGpsAntenna& record) {
  return {
      .measured = record.m_Measured, .serialNumber = record.m_SerialNumber, .measureMethod = record.m_MeasureMethod};
}

bool AntennaValuesDiffer(const CSurveyFileRecordGpsAntenna& record, const AntennaValues& values) {
  // A height that is set on one side only is a difference, and two unset heights are equal. The
  // subtraction is reached only when both are set, so the unset marker never enters it.
  const bool heightDiffers = IsSet(record.m_Measured) != IsSet(values.measured) ||
                             (IsSet(values.measured) && std::abs(record.m_Measured - values.measured) >= kSameHeight);
  return heightDiffers || record.m_MeasureMethod != values.measureMethod ||
         record.m_SerialNumber.compare(values.serialNumber, Qt::CaseInsensitive) != 0;
}

QString GetRecordPointName(const CCorvaneDoc& document, const CDbId& id, QString& kind) {
  const CSurveyFileRecord* record = document.FindRecord(id);
  // A stake measured by GNSS stands for the point of its measurement.
  if (const auto* stake = RecordCast<StakeoutRecord>(record)) {
    const CSurveyFileRecord* measured = document.FindRecord(stake->m_AsStakedObservation);
    // The stake gives way only to a GNSS measurement. With any other it stays the record, matches
    // neither case below and gives an empty name, with `kind` left untouched.
    if (RecordCast<GnssObservationRecord>(measured)) record = measured;
  }
  if (const auto* base = RecordCast<CSurveyFileRecordGpsBase>(record)) {
    kind = LoadResourceString(kBasePointKind);
    return PointNameOfRecord(document, base->m_BasePoint);
  }
  if (const auto* observation = RecordCast<GnssObservationRecord>(record)) {
    kind = LoadResourceString(kGnssPointKind);
    return PointNameOfRecord(document, observation->m_PointMetaData);
  }
  return {};
}

// Keeps the order of first appearance and also drops repeats within `source`. Each point is looked
// up by a linear search of the target.
void AppendUniquePoints(PointList& target, const PointList& source) {
  for (CPointRecord* point : source) {
    if (std::ranges::find(target, point) == target.end()) target.push_back(point);
  }
}

PointList CollectBaseAffectedPoints(const CCorvaneDoc& document, const CRecordSelectionList& selection) {
  PointList affected;
  for (const CRecordSelection& user : selection) {
    // The typed lookup finds nothing for a record of another kind, so only ticked bases go on.
    if (!user.m_checked || !document.FindRecord<CSurveyFileRecordGpsBase>(user.record)) continue;
    // Goes two steps out from the base: the records that use it lead to their points, and each
    // point newly found brings in those that depend on it.
    for (const CRecordSelection& measured : CollectRecordUsers(document, user.record, {})) {
      QString kind;
      CPointRecord* point = RecordPoint(document, measured.record, kind);
      if (!point || std::ranges::find(affected, point) != affected.end()) continue;
      affected.push_back(point);
      AppendUniquePoints(affected, GetDependentPoints(document, *point));
    }
  }
  return affected;
}

QString BuildRoverAntennaChangeText(const CCorvaneDoc& document, const CRecordSelectionList& selection) {
  QString text;
  for (const CRecordSelection& user : selection) {
    QString kind;
    const CPointRecord* point = user.m_checked ? RecordPoint(document, user.record, kind) : nullptr;
    const PointList dependents = point ? GetDependentPoints(document, *point) : PointList();
    // Covers unticked records, records without a job point and points without dependents alike.
    // When no line is added, the text is just the closing question.
    if (dependents.empty()) continue;
    text +=
        FormatResourceStringValue(kPointHasDependents, kind, point->GetName(), static_cast<int>(dependents.size())) +
        "  " + FirstNames(NamesOf(dependents)) + u'\n';
  }
  if (!text.isEmpty()) text += u'\n';
  return text + LoadResourceString(kChangeThemAll);
}

// `affected` is taken by value because it is sorted here for display, which leaves the caller's
// list in its own order.
QString BuildBaseAntennaChangeText(const CCorvaneDoc& document, const CRecordSelectionList& selection,
                                   PointList affected) {
  QStringList ticked;
  for (const CRecordSelection& user : selection) {
    QString kind;
    const CPointRecord* point = user.m_checked ? RecordPoint(document, user.record, kind) : nullptr;
    if (point) ticked.append(point->GetName());
  }
  SortPointListByName(affected);
  return LoadResourceString(kTickedPoints) + "\n " + FirstNames(ticked) + u'\n' + LoadResourceString(kPointsThatMove) +
         "\n " + FirstNames(NamesOf(affected)) + "\n\n" + LoadResourceString(kChangeThemAll);
}

bool ConfirmRoverAntennaChange(const CCorvaneDoc& document, const CRecordSelectionList& selection) {
  return MessageBoxTextType(BuildRoverAntennaChangeText(document, selection), MessageStyle::OkCancel) ==
         DialogResult::Ok;
}

bool ConfirmBaseAntennaChange(const CCorvaneDoc& document, const CRecordSelectionList& selection,
                              const PointList& affected) {
  return MessageBoxTextType(BuildBaseAntennaChangeText(document, selection, affected), MessageStyle::OkCancel) ==
         DialogResult::Ok;
}

// One ticked base is enough, whatever else is ticked beside it.
bool IsBaseAntennaChange(const CCorvaneDoc& document, const CRecordSelectionList& selection) {
  return std::ranges::any_of(selection, [&](const CRecordSelection& user) {
    return user.m_checked && document.FindRecord<CSurveyFileRecordGpsBase>(user.record);
  });
}

AntennaChangeResult StoreAntennaChange(CCorvaneDoc& document, const CSurveyFileRecordGpsAntenna& record,
                                       const AntennaValues& values, const CRecordSelectionList& selection) {
  AntennaChangeResult result;
  const auto checked = std::ranges::count_if(selection, &CRecordSelection::m_checked);
  // With nothing ticked or nothing changed, the result says neither stored nor failed, and the job
  // is not written to.
  if (checked == 0 || !AntennaValuesDiffer(record, values)) return result;

  auto changed = NewVersionOf(record);
  changed->m_Measured = values.measured;
  changed->m_SerialNumber = values.serialNumber;
  // Radius and offset belong to the measuring mark, so they are looked up again only when the mark
  // changes; a new height or serial number leaves them alone.
  if (changed->m_MeasureMethod != values.measureMethod) {
    changed->m_MeasureMethod = values.measureMethod;
    CompleteFromAntennaFile(*changed);
  }
  CSurveyFileDelayWriteHelper writes(document);
  const bool everyUser = checked == static_cast<std::ptrdiff_t>(selection.size());
  // With every user ticked, the new version keeps the record's id and the users need no change.
  // With two of three ticked, the id is cleared so that a separate antenna is stored; the two are
  // pointed at it and the third keeps the old one.
  if (!everyUser) changed->SetId({});
  // Taken before the pointer is moved away, because the id of the stored antenna is needed for the
  // users below.
  CSurveyFileRecordGpsAntenna& stored = *changed;
  // The antenna must be stored before any user is pointed at it; if that fails, the users are left
  // as they were.
  if (!document.StoreRecord(std::move(changed))) return result;
  result.stored = true;
  if (!everyUser) {
    for (const CRecordSelection& user : selection) {
      const CSurveyFileRecord* userRecord = user.m_checked ? document.FindRecord(user.record) : nullptr;
      if (userRecord) result.failed += Repoint(document, *userRecord, stored.GetId());
    }
  }
  // A failed Finish is reported as at least one failure, without lowering a higher count from the
  // loop.
  if (!writes.Finish()) result.failed = std::max(result.failed, 1);
  // Done once, after all the records are written, and also when some of them failed.
  document.ReduceAllRecords();
  return result;
}

}  // namespace corvane
