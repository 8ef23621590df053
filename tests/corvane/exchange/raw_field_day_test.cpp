#include <QDir>
#include <QFileInfo>

#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_repetition_records.h"
#include "corvane/exchange/exchange_xml_export.h"
#include "corvane/exchange/traverse_legs.h"
#include "corvane/jobdata/builders/new_stakeout_point.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/setup/current_setup.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/observation_records.h"
#include "support/program/station_job.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

/// The lines of the RAW file that the program writes of its open job, without their line ends.
QStringList ExportRaw() {
  const QString path = QFileInfo(GetJobDocument()->GetJobFilePath()).dir().filePath("day.raw");
  EXPECT_TRUE(ConvertJobToRawFile(*GetJobDocument(), path, false).converted);
  QStringList lines = QString::fromUtf8(test::ReadFile(path)).split("\r\n");
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  return lines;
}

// A morning's work as the program stores it, and the RAW lines that carry it. The readings follow from the points by
// plane trigonometry, worked out by hand: from station 1 (N 2000, E 5000, EL 100, instrument 1.55 m) with the circle
// at 14°19'26.2" (0.25 rad) on point 2 due north, to a pole of 1.8 m with a prism constant of -30 mm.
TEST(RawFieldDay, AMorningsShotsSetsAndStakeHaveTheirLinesAsWorkedOutByHand) {
  StationJob job;
  job.AddPoint("1", {5000, 2000, 100}, "control, NE corner");
  job.AddPoint("2", {5000, 2100, 100});
  job.Occupy("1", "2");
  // 30 m east and 40 m north: azimuth 36°52'11.6", so the circle reads 51°11'37.8".
  job.Shoot("3,a", {5030, 2040, 101});
  auto kerb = job.Aim("4", {5010, 2010, 99});
  kerb.m_description = "kerb, \"east\"";
  ASSERT_TRUE(JobPointStore(job).StorePoint(kerb));
  job.Shoot("5", {4990, 2020, 100});
  ASSERT_TRUE(GetJobDocument()->DeletePoint(GetJobDocument()->GetPointDatabase().FindPointByName("5")));
  ASSERT_TRUE(GetJobDocument()->AddNote(NoteType::User, "rain, heavy\nstopped at 11"));

  // A set on both faces to point 6, 50 m east and north, and the point from its mean.
  CRepSetList sets;
  sets.push_back(job.MeasureSet(job.Sight({5050, 2050, 100})));
  auto mean = job.Aim("6", {5050, 2050, 100});
  mean.m_setObservations = &sets;
  mean.m_fromSetObservations = true;
  ASSERT_TRUE(JobPointStore(job).StorePoint(mean));
  ASSERT_FALSE(JobRepetitionRecords(*GetJobDocument())
                   .StoreRepetitionRadial(RepetitionType::Repetition, {mean.m_setRecordId})
                   .IsNone());

  // Point 4 staked 2 cm south, 1 cm east and 5 mm high of where it was measured.
  CNewStakeoutPoint stake(job, "4S", "staked", job.Sight({5010.01, 2009.98, 99.005}));
  stake.m_target = &job.m_target;
  stake.SetDesignPoint(GetJobDocument()->GetPointDatabase().FindPointByName("4"));
  stake.m_location = {5010.01, 2009.98, 99.005};
  stake.m_designLocation = {5010, 2010, 99};
  ASSERT_TRUE(JobPointStore(job).StorePoint(stake));

  const QStringList lines = ExportRaw();
  ASSERT_GE(lines.size(), 3);
  EXPECT_TRUE(lines[0].startsWith("JB,NMTest,DT"));
  EXPECT_EQ(lines[1], "MO,AD0,UN1,SF1.000000000,EC0,EO0.0,AU0");
  QStringList written;
  for (const QString& line : lines.mid(2)) {
    // The program's notes of the day and of the deletion carry the times at which they were made.
    if (!line.startsWith("--.Survey") && !line.startsWith("--Job created") && !line.startsWith("--Record deleted at"))
      written.append(line);
  }
  EXPECT_EQ(written, QStringList({
                         "SP,PN1,N 2000.000000,E 5000.000000,EL100.000,--control, NE corner",
                         "SP,PN2,N 2100.000000,E 5000.000000,EL100.000,--",
                         R"(--Target Generic Prism: "Pole", HR:1.800 (1.800 + 0.000 Offset), Prism Const.:-30.0mm)",
                         "--Activating Total Station:  , ",
                         "OC,OP1,N 2000.000000,E 5000.000000,EL100.000000,--control, NE corner",
                         "BK,OP1,BP2,BS0.000000,BC14.1926",
                         "LS,HI1.550,HR1.800",
                         // A name that a reader would split at its comma is made legal.
                         "SS,OP1,FP3_a,AR51.113783,ZE88.340445,SD50.015623,--",
                         R"(SS,OP1,FP4,AR59.192620,ZE93.020861,SD14.162009,--kerb, "east")",
                         "--SS,OP1,FP5,AR347.453202,ZE89.213399,SD22.362077,--",
                         // Each line of the note stays a comment.
                         "--rain, heavy",
                         "--stopped at 11",
                         "RD,BD 1:14.192620",
                         "RD,FD 1:59.192620",
                         "RD,ZD 1:89.475075",
                         "MD,SD 1:70.711120",
                         "RF,OP1,FP6,AR59.192620,ZE89.475075,SD70.711120,HR1.800,--",
                         "RD,FV 1:239.192620",
                         "RD,ZV 1:270.120925",
                         "MD,SD 1:70.711120",
                         "RF,OP1,FP6,AR239.192620,ZE270.120925,SD70.711120,HR1.800,--",
                         "RD,BV 1:194.192620",
                         "SS,OP1,FP6,AR59.192620,ZE89.475075,SD70.711120,--",
                         "SP,PN4S,N 2009.980000,E 5010.010000,EL99.005000,--staked",
                         "CF,EL99.005000,GD99.000",
                         R"(DE,PN4,N 2010.000000,E 5010.000000,EL99.000,--kerb, "east")",
                         "SD,ND0.020000,ED-0.010000,LD-0.005",
                         "SK,OP1,FP4S,AR59.243575,ZE93.010129,SD14.154700,--staked",
                     }));
  EXPECT_EQ(lines.filter("--Record deleted at").size(), 1);
}

// A traverse R1 – T1 – T2 – E1 from control R1 oriented on B, closed 3 cm off on E1's typed coordinates and adjusted
// by the compass rule: each point it moved is positioned by its key-in from then on, and each leg measured to it is
// still in the file, as an observation with the readings of the leg, where the legs were left out.
TEST(RawFieldDay, ATraverseAdjustedKeepsItsLegsAsObservations) {
  constexpr CLocation kClosing{5300.02, 5100.01, 103.02};
  StationJob job;
  job.AddPoint("R1", {5000, 5000, 100});
  job.AddPoint("B", {5000, 5300, 100});
  CPolyRecord traverse(PolyStorage::Temporary);
  ASSERT_NO_FATAL_FAILURE(test_jobs::StoreTraverseLegs(
      job, traverse, "R1", "B", {{"T1", {5100, 4980, 101}}, {"T2", {5200, 5050, 102}}, {"E1", {5300, 5100, 103}}}));
  const QStringList measured = ExportRaw();
  const QStringList legs = measured.filter(QRegularExpression("^SS,OP(R1,FPT1|T1,FPT2|T2,FPE1),"));
  ASSERT_EQ(legs.size(), 3) << measured.join('\n').toStdString();

  ASSERT_NO_FATAL_FAILURE(test_jobs::StoreCompassAdjustmentOnto(job, traverse, kClosing));
  const QStringList adjusted = ExportRaw();
  for (const QString& leg : legs) {
    EXPECT_TRUE(adjusted.contains("OB" + leg.mid(2))) << leg.toStdString() << '\n' << adjusted.join('\n').toStdString();
  }
  EXPECT_TRUE(adjusted.filter(QRegularExpression("^SS,")).isEmpty()) << "no leg positions its point";
  const QStringList keyed = adjusted.filter(QRegularExpression("^SP,PN(T1|T2|E1),"));
  EXPECT_EQ(keyed.size(), 3) << adjusted.join('\n').toStdString();
  EXPECT_TRUE(adjusted.contains("SP,PNE1,N 5100.010000,E 5300.020000,EL103.020,--"))
      << adjusted.join('\n').toStdString();
}

}  // namespace
}  // namespace corvane
