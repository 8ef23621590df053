#include "corvane/editors/raw_data/antenna_record_edit.h"

#include <algorithm>
#include <cmath>

#include "corvane/document/job_document.h"
#include "corvane/document/job_scopes.h"
#include "rtk/antennas/antenna.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

constexpr double kSameHeight = 0.001;  // metres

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
  return 0;
}

/// Takes the slant radius and the offset of the chosen mark from the antenna file; a type that the file lacks keeps
/// those stored.
void CompleteFromAntennaFile(CSurveyFileRecordGpsAntenna& record) {
  rtk::CAntenna antenna;
  antenna.m_name = record.m_IniType;
  antenna.m_measureToIndex = record.m_MeasureMethod;
  antenna.m_slantRadius = record.m_SlantRadius;
  antenna.m_verticalOffset = record.m_PhaseCenterOffset;
  rtk::rtkGetAntennaParameters(antenna);
  record.m_SlantRadius = antenna.m_slantRadius;
  record.m_PhaseCenterOffset = antenna.m_verticalOffset;
}

}  // namespace

std::vector<AntennaMark> AntennaMarksOf(const QString& antennaType) {
  std::vector<AntennaMark> marks;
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
  const bool heightDiffers = IsSet(record.m_Measured) != IsSet(values.measured) ||
                             (IsSet(values.measured) && std::abs(record.m_Measured - values.measured) >= kSameHeight);
  return heightDiffers || record.m_MeasureMethod != values.measureMethod ||
         record.m_SerialNumber.compare(values.serialNumber, Qt::CaseInsensitive) != 0;
}

bool IsBaseAntennaChange(const CCorvaneDoc& document, const CRecordSelectionList& selection) {
  return std::ranges::any_of(selection, [&](const CRecordSelection& user) {
    return user.m_checked && document.FindRecord<CSurveyFileRecordGpsBase>(user.record);
  });
}

AntennaChangeResult StoreAntennaChange(CCorvaneDoc& document, const CSurveyFileRecordGpsAntenna& record,
                                       const AntennaValues& values, const CRecordSelectionList& selection) {
  AntennaChangeResult result;
  const auto checked = std::ranges::count_if(selection, &CRecordSelection::m_checked);
  if (checked == 0 || !AntennaValuesDiffer(record, values)) return result;

  auto changed = NewVersionOf(record);
  changed->m_Measured = values.measured;
  changed->m_SerialNumber = values.serialNumber;
  if (changed->m_MeasureMethod != values.measureMethod) {
    changed->m_MeasureMethod = values.measureMethod;
    CompleteFromAntennaFile(*changed);
  }
  CSurveyFileDelayWriteHelper writes;
  const bool everyUser = checked == static_cast<std::ptrdiff_t>(selection.size());
  if (!everyUser) changed->SetId({});
  CSurveyFileRecordGpsAntenna& stored = *changed;
  if (!document.StoreRecord(std::move(changed))) return result;
  result.stored = true;
  if (!everyUser) {
    for (const CRecordSelection& user : selection) {
      const CSurveyFileRecord* userRecord = user.m_checked ? document.FindRecord(user.record) : nullptr;
      if (userRecord) result.failed += Repoint(document, *userRecord, stored.GetId());
    }
  }
  if (!writes.Finish()) result.failed = std::max(result.failed, 1);
  document.ReduceAllRecords();
  return result;
}

}  // namespace corvane
