/*
 * Runs the RAW writer on a saved job and gathers what came of it for the tests to check, and
 * builds the repetition sets and stakeouts they put into a job. The job has to be saved before the
 * export, which loads it again from its path. A failed ASSERT ends only the export and not the
 * calling test, so callers check `written` themselves.
 */
#include "raw_export.h"

#include <QFile>

#include "converter/document/survey_file_document.h"
#include "converter/library/converter_paths.h"
#include "converter/raw/raw_writer.h"

namespace converter::test {

void ExportRaw(const ExchangeJob& job, RawExport& exported, bool featureRecords) {
  CSurveyFileDocument document;
  ASSERT_TRUE(document.Load(job.Path()));
  exported.path = RemoveExtension(job.Path()) + ".raw";
  {
    // The block ends the writer's life before the file is looked at, so `fileLeft` and `bytes`
    // show what its destructor leaves.
    CRawWriter writer(document, featureRecords, exported.messages, nullptr);
    ASSERT_TRUE(writer.Open(exported.path, OpenMode::Create));
    exported.written = writer.Convert();
    if (exported.written) writer.KeepOutput();
  }
  QFile file(exported.path);
  exported.fileLeft = file.exists();
  // Without a file, `bytes` and `lines` stay empty.
  if (!file.open(QIODevice::ReadOnly)) return;
  exported.bytes = file.readAll();
  ASSERT_TRUE(exported.bytes.endsWith("\r\n")) << "every line ends with CR LF";
  const QString text = QString::fromUtf8(exported.bytes);
  // The last CR LF is cut off first, as the split would otherwise add an empty line at the end.
  exported.lines = text.left(text.size() - 2).split(QStringLiteral("\r\n"));
}

}  // namespace converter::test

namespace converter::test {

CDbId StationJob::AddSet(RepetitionFlags used, std::initializer_list<SetReading> readings) {
  CSurveyFileRecordRepetitionSet set;
  set.m_repetitionFlags = used;
  for (const SetReading& values : readings) {
    CSurveyFileRecordRepetitionObservation reading;
    reading.m_targetRecord = rod.GetId();
    reading.m_shotType = values.shot;
    reading.m_angleRight = values.circle;
    reading.m_zenithAngle = values.zenith;
    reading.m_slopeDistance = values.distance;
    // The reading goes into the job first, because the set lists it by its id.
    set.m_observationList.push_back(job.Add(reading).GetId());
  }
  return job.Add(set).GetId();
}

CSurveyFileRecordStakeoutPoint StakedDesignPoint(const CDbId& staked) {
  CSurveyFileRecordStakeoutPoint point;
  point.m_AsStakedObservation = staked;
  point.m_DesignNorthing = 5010;
  point.m_DesignEasting = 1000;
  point.m_DesignElevation = 100.1;
  point.m_DeltaNorthing = 0.01;
  point.m_DeltaEasting = -0.02;
  point.m_DeltaElevation = 0.005;
  point.m_DeltaFlags = StakeoutDeltaFlag::Current;
  return point;
}

}  // namespace converter::test
