#pragma once

// An older job's road, as the tests of roads and of reopened jobs keep one: its centre line an alignment of the job,
// its profile and templates in a road file beside the job.

#include <memory>

#include <QString>

#include "corvane/curves/ui/curve_commands.h"
#include "corvane/document/job_polylines.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "framework/files/path_names.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/road_records.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane::sample {

struct OlderRoad {
  CDbId road;
  CDbId centreLine;
};

/// Writes `roadFile` beside the job as "Old.RD5" and stores the road record that names it, on the alignment "Centre"
/// due north from (1000, 6000, 50) over 100 m, from station 0.
inline OlderRoad StoreOlderRoad(JobBuilder& job, const QByteArray& roadFile) {
  test::WriteFile(framework::GetFolderFromPath(job.GetJobFilePath()).mid(GetProgramFolder().size()) + "Old.RD5",
                  roadFile);
  CPolyRecord centreLine(PolyKind::Alignment);
  centreLine.SetStartLocation({1000, 6000, 50});
  centreLine.AppendAlignmentSegment(std::make_unique<CLineSegment>(CLocation{1000, 6000}, CLocation{1000, 6100}));
  centreLine.SetName("Centre");
  EXPECT_TRUE(job.Polylines().SavePolyline(centreLine));
  CSurveyFileRecordRoad record;
  record.m_Centerline = centreLine.GetRecordDbId();
  record.m_StartStation = 0;
  record.m_PobEasting = 1000;
  record.m_PobNorthing = 6000;
  record.m_PobElevation = 50;
  record.m_RoadFile = job.AddExternalFileRecord("Old.RD5", ExternalFileType::Road);
  return {job.Add(record).GetId(), centreLine.GetRecordDbId()};
}

/// Gives the alignment a new start station in the alignment editor, opened from the alignment list as the surveyor
/// opens it.
inline void EditStartStation(test::Surveyor& surveyor, const QString& alignment, const QString& station) {
  constexpr ControlId kAlignmentListCommand{32777};
  constexpr DialogId kListLayout{2050};
  constexpr DialogId kEditorLayout{2044};
  constexpr ControlId kList{1247};
  constexpr ControlId kListEdit{1249};
  constexpr ControlId kTabs{601};
  constexpr ControlId kStartStation{511};
  constexpr int kStartTab = 2;
  surveyor.Expect(kListLayout, [&] {
    surveyor.Choose(kList, alignment);
    surveyor.Expect(kEditorLayout, [&] {
      surveyor.Choose(kTabs, kStartTab);
      surveyor.Type(kStartStation, station);
      surveyor.Ok();
    });
    surveyor.Click(kListEdit);
    surveyor.Cancel();
  });
  CommandTable commands;
  RegisterCurveCommands(commands);
  EXPECT_TRUE(commands.Run(kAlignmentListCommand));
}

}  // namespace corvane::sample
