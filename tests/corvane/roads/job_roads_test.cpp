#include "corvane/roads/job_roads.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include <QFile>

#include "corvane/curves/ui/curve_commands.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/document/job_polylines.h"
#include "corvane/document/job_screens.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/roads/older_road.h"
#include "corvane/roads/road_record.h"
#include "corvane/roads/sample_roads.h"
#include "framework/files/path_names.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/road_records.h"
#include "support/job_file_records.h"
#include "support/program/job_builder.h"
#include "support/sound_recorder.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr TextId kRoadNotBuilt{7562};

struct ResultScreens : JobScreens {
  void ShowResults(TextId title, const QStringList& lines) override { shown.emplace_back(title, lines); }
  std::vector<std::pair<TextId, QStringList>> shown;
};

class JobRoads : public testing::Test {
 protected:
  JobRoads() { job.SetScreens(&screens); }
  ~JobRoads() override { job.SetScreens(nullptr); }

  bool Store(CSurveyFileRecordLnxRoad record, bool showMessages = true) {
    return GetJobRoads(job).Store(std::make_unique<CSurveyFileRecordLnxRoad>(std::move(record)), showMessages);
  }

  /// The road records of the job, as its index holds them.
  [[nodiscard]] int RoadRecordCount() const {
    return static_cast<int>(job.GetRecordIndex().FindAll<CSurveyFileRecordLnxRoad>().size());
  }

  /// The road's centre line is filed among the polylines.
  [[nodiscard]] bool FilesCentreLineOf(const CRoadRecord& road) const {
    return job.GetRecordDatabase().ContainsRecord(&road.GetAlignment());
  }

  /// Stores the road, by default the sample road "Main", lets `damage` change the job file's bytes, and opens the job
  /// again: the road is built, or not built and named.
  void OpenWithTheRoadDamaged(const std::function<void(QByteArray&)>& damage, bool isBuilt,
                              const CSurveyFileRecordLnxRoad& road = sample::StraightRoad("Main")) {
    ASSERT_TRUE(Store(road));
    const QString path = job.GetJobFilePath();
    job.DeleteContents();
    QByteArray bytes = test::ReadFile(path);
    damage(bytes);
    test::WriteFile(path, bytes);

    test::Surveyor surveyor;
    if (!isBuilt) surveyor.ExpectMessage(FormatResourceStringValue(TextId{9692}, "Main"));
    ASSERT_TRUE(JobLifeCycle(job).OpenOrOfferAnother(path));
    ASSERT_EQ(GetJobRoads(job).Roads().size(), isBuilt ? 1U : 0U);
    if (isBuilt) {
      ASSERT_TRUE(GetJobRoads(job).Delete(GetJobRoads(job).Roads().front()));
    } else {
      // The record that built no road stays in the job until it is taken out.
      ASSERT_EQ(RoadRecordCount(), 1);
      ASSERT_TRUE(job.PurgeRecord(job.GetRecordIndex().FindAll<CSurveyFileRecordLnxRoad>().front()));
    }
  }

  JobBuilder job;
  ResultScreens screens;
};

TEST_F(JobRoads, AStoredRoadIsBuiltFiledWithItsCentreLineAndComesBackWithTheJob) {
  ASSERT_TRUE(Store(sample::StraightRoad("Main Street.lnx")));

  ASSERT_EQ(GetJobRoads(job).Roads().size(), 1u);
  CRoadRecord* road = GetJobRoads(job).FindNamed("main street");
  ASSERT_TRUE(road);
  EXPECT_EQ(road->GetAlignment().GetName(), "Main Street.lnx");
  EXPECT_EQ(road->GetAlignment().GetOwnerKind(), PolyOwnerKind::Road);
  EXPECT_TRUE(FilesCentreLineOf(*road));
  EXPECT_EQ(GetJobRoads(job).FindOfAlignment(road->GetAlignment()), road);
  // The centre line is the road's, so the name stays free for a polyline of the job.
  EXPECT_FALSE(job.Polylines().IsPolylineNameUsed("Main Street.lnx"));

  job.Reopen();
  road = GetJobRoads(job).FindNamed("Main Street");
  ASSERT_TRUE(road);
  ASSERT_TRUE(road->GetLnxRecord());
  EXPECT_EQ(road->GetLnxRecord()->m_Name, "Main Street.lnx");
  EXPECT_TRUE(FilesCentreLineOf(*road));
  const std::optional<CLocation> edge = road->GetStationOffsetLocation(150, 3.5, false);
  ASSERT_TRUE(edge);
  EXPECT_THAT(*edge, IsAt({1003.5, 5150, 101 - 0.07}));
  EXPECT_EQ(RoadRecordCount(), 1);
}

TEST_F(JobRoads, ARecordThatBuildsNoRoadIsRefusedAndPurgedWithTheReasonShownWhenAsked) {
  CSurveyFileRecordLnxRoad broken = sample::StraightRoad("Broken");
  broken.m_horizontalElements.front().m_Type = LnxHorizontalType::Arc;  // an arc without a radius
  EXPECT_FALSE(Store(broken, false));
  EXPECT_TRUE(screens.shown.empty());
  EXPECT_FALSE(Store(broken));
  ASSERT_EQ(screens.shown.size(), 1u);
  EXPECT_EQ(screens.shown.front().first, kRoadNotBuilt);
  EXPECT_FALSE(screens.shown.front().second.isEmpty());
  EXPECT_TRUE(GetJobRoads(job).Roads().empty());
  EXPECT_EQ(RoadRecordCount(), 0);
  job.Reopen();
  EXPECT_EQ(RoadRecordCount(), 0);
}

/// The bytes of the job file's live road record of that name, or none.
[[nodiscard]] QByteArray RoadRecordBytes(const QByteArray& file, const QString& name) {
  const QByteArray named(reinterpret_cast<const char*>(name.utf16()), name.size() * 2);
  for (const qsizetype start : test::RecordStarts(file)) {
    const std::optional<RecordHead> head = DecodeRecordHead(QByteArrayView(file).sliced(start));
    const QByteArray record = file.mid(start, head->GetRecordSize());
    const bool isLive = !head->flags.testFlag(RecordFlag::Deleted);
    if (head->type == RecordType::LnxRoad && isLive && record.contains(named)) return record;
  }
  return {};
}

// A road whose record does not build as the job opens, as damage leaves it, or a design whose grades the profile
// check refuses, is named as the job opens, and its record stays in the job as it was, through a compaction and every
// opening, where the record was purged and the surveyor's design lost from the job at the first opening.
TEST_F(JobRoads, ARecordThatNoLongerBuildsIsNamedAsTheJobOpensAndKeptAsItWas) {
  CSurveyFileRecordLnxRoad withoutRadius = sample::StraightRoad("Old.rxl");
  withoutRadius.m_horizontalElements.front().m_Type = LnxHorizontalType::Arc;
  // The grade of 2 % leads to 2 m above the start at station 200, where the elevation given is 1.5 m higher.
  CSurveyFileRecordLnxRoad offItsGrades = sample::StraightRoad("Old.rxl");
  offItsGrades.m_verticalElements.back().m_IntersectionPoint.elevation += 1.5;
  for (const CSurveyFileRecordLnxRoad& refused : {withoutRadius, offItsGrades}) {
    job.Add(refused);
    const QByteArray stored = RoadRecordBytes(test::ReadFile(job.GetJobFilePath()), "Old.rxl");
    ASSERT_FALSE(stored.isEmpty());
    test::Surveyor surveyor;
    surveyor.ExpectMessage(FormatResourceStringValue(TextId{9692}, "Old"));
    job.Reopen();
    EXPECT_TRUE(GetJobRoads(job).Roads().empty());
    EXPECT_TRUE(screens.shown.empty()) << "the opening asks for no messages of the road";
    EXPECT_EQ(RoadRecordCount(), 1);
    // Told once while the job is open, though a recalculation of the whole job tries the road again.
    job.Recalculate();
    ASSERT_TRUE(JobLifeCycle(job).CompactJob());
    surveyor.ExpectMessage(FormatResourceStringValue(TextId{9692}, "Old"));
    job.Reopen();
    EXPECT_EQ(RoadRecordBytes(test::ReadFile(job.GetJobFilePath()), "Old.rxl"), stored);
    ASSERT_TRUE(job.PurgeRecord(job.GetRecordIndex().FindAll<CSurveyFileRecordLnxRoad>().front()));
  }
}

// The surveyor told that a road was not read imports its file again, as the message asks: the road built from it
// replaces the kept record of its name, which is named no more, where the kept record stood beside it and was named at
// every opening. A kept road of another name stays.
TEST_F(JobRoads, ARoadImportedAgainReplacesItsKeptRecordThatBuiltNoRoad) {
  for (const char* name : {"Old.rxl", "Side.rxl"}) {
    CSurveyFileRecordLnxRoad withoutRadius = sample::StraightRoad(name);
    withoutRadius.m_horizontalElements.front().m_Type = LnxHorizontalType::Arc;
    job.Add(withoutRadius);
  }
  {
    test::Surveyor surveyor;
    surveyor.ExpectMessage(FormatResourceStringValue(TextId{9692}, "Old, Side"));
    job.Reopen();
  }
  ASSERT_TRUE(Store(sample::StraightRoad("OLD.rxl")));
  ASSERT_EQ(GetJobRoads(job).Roads().size(), 1U);
  EXPECT_EQ(RoadRecordCount(), 2);
  test::Surveyor surveyor;
  surveyor.ExpectMessage(FormatResourceStringValue(TextId{9692}, "Side"));
  job.Reopen();
  ASSERT_EQ(GetJobRoads(job).Roads().size(), 1U);
  EXPECT_EQ(GetJobRoads(job).Roads().front()->GetName(), "OLD");
  EXPECT_EQ(RoadRecordCount(), 2);
}

// A road whose shoulder's cross slope damage to the job made 3.4e210, as a flipped byte does, would give every design
// elevation beside the centreline from it: it is not built as the job opens, and named, where the station and offset
// page gave a design elevation of 3.4e210 m.
TEST_F(JobRoads, ARecordThatDamageGaveAValueOffTheEarthIsNotBuiltAsTheJobOpens) {
  ASSERT_TRUE(Store(sample::StraightRoad("Main")));
  const QString path = job.GetJobFilePath();
  job.DeleteContents();
  const auto doubleBytes = [](double value) { return QByteArray(reinterpret_cast<const char*>(&value), 8); };
  QByteArray bytes = test::ReadFile(path);
  // The shoulder's slope of -4 % is the job's only one.
  ASSERT_EQ(bytes.count(doubleBytes(-0.04)), 1);
  test::WriteFile(path, bytes.replace(doubleBytes(-0.04), doubleBytes(3.4e210)));

  test::Surveyor surveyor;
  surveyor.ExpectMessage(FormatResourceStringValue(TextId{9692}, "Main"));
  ASSERT_TRUE(JobLifeCycle(job).OpenOrOfferAnother(path));
  EXPECT_TRUE(GetJobRoads(job).Roads().empty());
}

// A road whose profile damage to the job moved, as a flipped bit in an elevation, a station or a grade does, while the
// number still fits, is not built as the job opens, and named: the tangents' grades no longer lead to their
// elevations. The station and offset page gave a centreline design at station 150 of 13106 m or 51 m, where it is
// 101 m, and a quarter of a metre above it for an end moved up by half a metre. A change that the grades cannot tell
// apart from rounding stays.
TEST_F(JobRoads, ARoadWhoseProfileDamageMovedFromItsGradesIsNotBuiltAsTheJobOpens) {
  const auto doubleBytes = [](double value) { return QByteArray(reinterpret_cast<const char*>(&value), 8); };
  // The profile rises 2 % from station 100 to 200, to the job's only elevation of 102 m.
  constexpr double kEndElevation = 102;
  const struct {
    double damaged;
    bool isBuilt;
  } cases[] = {{26112, false}, {2.0625, false}, {102.5, false}, {102.04, true}, {kEndElevation + 1.5, false}};
  for (const auto& [damaged, isBuilt] : cases) {
    SCOPED_TRACE(damaged);
    OpenWithTheRoadDamaged(
        [&](QByteArray& bytes) {
          ASSERT_EQ(bytes.count(doubleBytes(kEndElevation)), 1);
          bytes.replace(doubleBytes(kEndElevation), doubleBytes(damaged));
        },
        isBuilt);
  }
}

// A design program gives a vertical curve's grades rounded, here to two decimals of a per cent, and its start,
// intersection and end points to the millimetre. The profile goes on from where each curve ends, so a curve built
// from its rounded grades ended 12 mm below its own end point, and the road after it stayed so; the curve now ends
// where the file says, and the design at the road's end is the file's.
TEST_F(JobRoads, AVerticalCurveWhoseGradesTheFileRoundedEndsWhereTheFileSays) {
  // A 1.2345 % grade to the intersection at station 500, then -0.8765 %, to station 1000.
  constexpr double kGradeIn = 0.012345;
  constexpr double kGradeOut = -0.008765;
  const auto elevation = [&](double station) {
    return station <= 500 ? 100 + kGradeIn * station : 100 + kGradeIn * 500 + kGradeOut * (station - 500);
  };
  const auto fileProfilePoint = [&](double station) {
    return LnxProfilePoint{station, std::round(elevation(station) * 1000) / 1000};
  };
  const struct {
    const char* name;
    LnxVerticalType type;
    double in;
    double out;
  } cases[] = {{"Parabola", LnxVerticalType::Parabola, 150, 150},
               {"Asymmetric", LnxVerticalType::AsymmetricParabola, 100, 200}};
  for (const auto& [name, type, in, out] : cases) {
    SCOPED_TRACE(name);
    CSurveyFileRecordLnxRoad road = sample::StraightRoad(name);
    road.m_HAL_EndStation = road.m_VAL_EndStation = 1000;
    CSurveyFileLnxHorzAlignSeg& straight = road.m_horizontalElements.front();
    straight.m_EndStation = straight.m_Length = 1000;
    straight.m_EndCoordinate.north = straight.m_StartCoordinate.north + 1000;
    CSurveyFileLnxVertAlignSeg first = road.m_verticalElements.front();
    first.m_IntersectionPoint = fileProfilePoint(0);
    first.m_GradeOut = 1.23;
    CSurveyFileLnxVertAlignSeg last = first;
    last.m_IntersectionPoint = fileProfilePoint(1000);
    last.m_GradeIn = -0.88;
    last.m_GradeOut = kUnset;
    CSurveyFileLnxVertAlignSeg curve;
    curve.m_Type = type;
    curve.m_KeyinMethod = LnxVerticalKeyin::IntersectionPoint;
    curve.m_IntersectionPoint = fileProfilePoint(500);
    curve.m_StartPoint = fileProfilePoint(500 - in);
    curve.m_EndPoint = fileProfilePoint(500 + out);
    curve.m_Length = in == out ? in + out : kUnset;
    curve.m_LengthIn = in;
    curve.m_LengthOut = out;
    curve.m_GradeIn = 1.23;
    curve.m_GradeOut = -0.88;
    road.m_verticalElements = {first, curve, last};
    ASSERT_TRUE(Store(road));
    const CPolyRecord& centre = GetJobRoads(job).FindNamed(name)->GetAlignment();
    for (const double station : {500 + out, 1000.0}) {
      const std::optional<ProfilePoint> design = centre.ElevationAtStation(station);
      ASSERT_TRUE(design) << station;
      EXPECT_NEAR(design->elevation, elevation(station), 0.002) << station;
    }
    // Halfway along each side of the curve, the parabolas' offsets from the tangents: a quarter of the curve's
    // offset at the intersection, l1 l2 (g2 - g1) / 2 (l1 + l2).
    const double offset = in * out * (kGradeOut - kGradeIn) / (2 * (in + out)) / 4;
    for (const double station : {500 - in / 2, 500 + out / 2}) {
      const std::optional<ProfilePoint> design = centre.ElevationAtStation(station);
      ASSERT_TRUE(design) << station;
      EXPECT_NEAR(design->elevation, elevation(station) + offset, 0.002) << station;
    }
  }
}

// A road's sides name their templates, and its templates' segments run outward: damage to a name left a side, or both,
// without a template, and to a width, the road without any cross section, and the road was built as the job opened,
// staking a point 4 m left of station 50 on the centre line, without a word. Each is not built and named, as an import
// of the same road refuses it.
TEST_F(JobRoads, ARoadWhoseTemplatesDamageLeftOutOfItsSidesIsNotBuiltAsTheJobOpens) {
  const QByteArray name(reinterpret_cast<const char*>(u"Main"), 8);
  const QByteArray lane(reinterpret_cast<const char*>(u"Lane"), 8);
  const QByteArray other(reinterpret_cast<const char*>(u"Lbne"), 8);
  const auto doubleBytes = [](double value) { return QByteArray(reinterpret_cast<const char*>(&value), 8); };
  // In the road stored last, after its name: the two sides' names of their template, then the template's own.
  const struct {
    const char* damage;
    std::function<void(QByteArray&, qsizetype)> change;
  } damages[] = {
      {"the left side's name of its template",
       [&](QByteArray& bytes, qsizetype road) { bytes.replace(bytes.indexOf(lane, road), 8, other); }},
      {"the template's own name",
       [&](QByteArray& bytes, qsizetype) { bytes.replace(bytes.lastIndexOf(lane), 8, other); }},
      {"the lane's width",
       [&](QByteArray& bytes, qsizetype road) {
         bytes.replace(bytes.indexOf(doubleBytes(3.5), road), 8, doubleBytes(-3.5));
       }},
  };
  for (const auto& [damage, change] : damages) {
    SCOPED_TRACE(damage);
    OpenWithTheRoadDamaged(
        [&](QByteArray& bytes) {
          const qsizetype road = bytes.lastIndexOf(name);
          ASSERT_EQ(bytes.mid(road).count(lane), 3);
          ASSERT_GT(bytes.indexOf(doubleBytes(3.5), road), road);
          change(bytes, road);
        },
        false);
  }
  OpenWithTheRoadDamaged([](QByteArray&) {}, true);
}

// A road's station equations give each zone's back station as well as where it starts: damage to one's place along the
// road, 10 m on, left the zone before it running 10 m past its back station, and a station typed in the next zone was
// placed 10 m from its design, without a word. It is not built and named, as an import of the same road refuses it.
TEST_F(JobRoads, ARoadWhoseStationEquationDamageMovedIsNotBuiltAsTheJobOpens) {
  const auto doubleBytes = [](double value) { return QByteArray(reinterpret_cast<const char*>(&value), 8); };
  CSurveyFileRecordLnxRoad road = sample::StraightRoad("Main");
  road.m_stationEquations = {{.m_BackStation = 150, .m_AheadStation = 1000, .m_InternalStation = 150},
                             {.m_BackStation = 1030.5, .m_AheadStation = 2000, .m_InternalStation = 180.5}};
  for (const auto& [internal, isBuilt] : {std::pair{190.5, false}, {180.5, true}}) {
    SCOPED_TRACE(internal);
    OpenWithTheRoadDamaged(
        [&](QByteArray& bytes) {
          ASSERT_EQ(bytes.count(doubleBytes(180.5)), 1);
          bytes.replace(doubleBytes(180.5), doubleBytes(internal));
        },
        isBuilt, road);
  }
}

// A road whose straight damage to the job turned, as a flipped bit in its direction does, ends elsewhere than the end
// it gives: it is not built as the job opens, and named, where the station and offset page measured the road along
// the turned line, a point on the centreline at station 150 coming out a metre and a half off it. A turn that moves
// the end less than rounding could stays.
TEST_F(JobRoads, ARoadWhoseAlignmentDamageTurnedFromItsOwnEndIsNotBuiltAsTheJobOpens) {
  const auto doubleBytes = [](double value) { return QByteArray(reinterpret_cast<const char*>(&value), 8); };
  // The straight runs 200 m north: its direction at the start is the first quarter turn after the last road name.
  const QByteArray name(reinterpret_cast<const char*>(u"Main"), 8);
  constexpr double kNorth = std::numbers::pi / 2;
  for (const auto& [turn, isBuilt] : {std::pair{0.01, false}, {0.001, false}, {0.00005, true}, {-0.5, false}}) {
    SCOPED_TRACE(turn);
    OpenWithTheRoadDamaged(
        [&](QByteArray& bytes) {
          const qsizetype direction = bytes.indexOf(doubleBytes(kNorth), bytes.lastIndexOf(name));
          ASSERT_GT(direction, 0);
          bytes.replace(direction, 8, doubleBytes(kNorth + turn));
        },
        isBuilt);
  }
}

// An older job's road follows an alignment of the job: edited in the alignment list to start at station 500 at another
// place, the road begins there, also once the job is opened again.
TEST_F(JobRoads, AnEditedCentreLineIsWrittenIntoTheRoadOfAnOlderJob) {
  const QString plus(50, u'+');
  const sample::OlderRoad stored =
      sample::StoreOlderRoad(job, QString("HR%1\r\nHL,0.0000,100\r\n").arg(plus).toLatin1());
  const CDbId roadId = stored.road;
  job.Reopen();
  ASSERT_TRUE(GetJobRoads(job).FindNamed("Old"));

  test::Surveyor surveyor;
  sample::EditStartStation(surveyor, "Centre", "500");

  for (const bool reopened : {false, true}) {
    if (reopened) job.Reopen();
    SCOPED_TRACE(reopened ? "reopened" : "as edited");
    const CRoadRecord* road = GetJobRoads(job).FindNamed("Old");
    ASSERT_TRUE(road);
    EXPECT_DOUBLE_EQ(road->GetAlignment().GetStartStation(), 500);
    const auto* record = job.FindRecord<CSurveyFileRecordRoad>(roadId);
    ASSERT_TRUE(record);
    EXPECT_DOUBLE_EQ(record->m_StartStation, 500);
    EXPECT_EQ(record->m_Centerline, stored.centreLine);
    EXPECT_DOUBLE_EQ(record->m_PobNorthing, 6000);
    EXPECT_DOUBLE_EQ(record->m_PobEasting, 1000);
  }
}

// An older job's road whose road file no longer gives a road that can be built as it stands, or whose file is gone, is
// left out of the job's roads as the job opens and named with its file and the reason, its record kept: the road
// with an arc round its circle or beyond, an azimuth of 60 minutes, a folded template or a rounding below zero was
// left out without a word, and the one whose widening narrows below zero was built without a cross section past it.
TEST_F(JobRoads, AnOlderRoadWhoseFileCannotBeBuiltIsNamedWithTheReasonAsTheJobOpens) {
  const QString plus(50, u'+');
  const QString folder = framework::GetFolderFromPath(job.GetJobFilePath());
  const auto besideTheJob = [&](const QString& name, const QByteArray& contents) {
    test::WriteFile(folder.mid(GetProgramFolder().size()) + name, contents);
  };
  const auto roadFile = [&](const QString& horizontal, const QString& more = {}) {
    QStringList lines{"HR" + plus, horizontal,     "HL,-1,100", "VR" + plus,   "VG,250,2",
                      "XR" + plus, "RT,0,0,lanes", "XL" + plus, "LT,0,0,lanes"};
    if (!more.isEmpty()) lines << more.split(u'|');
    return (lines + QStringList{""}).join("\r\n").toLatin1();
  };
  besideTheJob("LANES.TP5", "TH,1,2,4\r\nTS,3.6,-2,0,EOP\r\n");
  besideTheJob("FOLDED.TP5", "TH,1,2,4\r\nTS,-3.6,-2,0,EOP\r\n");
  const sample::OlderRoad stored = sample::StoreOlderRoad(job, roadFile("HL,0.0000,150"));
  job.Reopen();
  ASSERT_TRUE(GetJobRoads(job).FindNamed("Old"));

  const auto text = [](unsigned id, const QString& argument) {
    return FormatResourceStringValue(TextId{id}, argument);
  };
  const struct {
    const char* kind;
    QByteArray file;
    QString reason;
  } files[] = {
      {"an arc longer than its circle", roadFile("HC,0.0000,10,100,R"), text(9892, "0")},
      {"an arc round its whole circle", roadFile("HC,0.0000,10,62.8319,R"), text(9892, "0")},
      {"an azimuth of 60 minutes", roadFile("HL,0.6000,150"), LoadResourceString(TextId{5642})},
      {"a template segment below nothing", roadFile("HL,0.0000,150", "XR" + plus + "|RT,0,50,folded"),
       text(5645, "folded.TP5")},
      {"a superelevation rounded below nothing",
       roadFile("HL,0.0000,150", "SR" + plus + "|RS,0,40,0,80,-2,4,0,0,-10,-10"),
       text(9893, "RS,0,40,0,80,-2,4,0,0,-10,-10")},
      {"a widening narrowing below nothing", roadFile("HL,0.0000,150", "WR" + plus + "|RW,0,40,0,80,3.6,-5"),
       text(9978, "RW,0,40,0,80,3.6,-5")},
      {"no road file", {}, text(5623, "Old.RD5")},
  };
  for (const auto& [kind, file, reason] : files) {
    SCOPED_TRACE(kind);
    if (file.isEmpty()) {
      ASSERT_TRUE(QFile::remove(folder + "Old.RD5"));
    } else {
      besideTheJob("Old.RD5", file);
    }
    test::Surveyor surveyor;
    surveyor.ExpectMessage(FormatResourceStringValue(TextId{9977}, "Old.RD5") + "\n" + reason);
    job.Reopen();
    EXPECT_FALSE(GetJobRoads(job).FindNamed("Old"));
    EXPECT_TRUE(job.FindRecord<CSurveyFileRecordRoad>(stored.road));
    // Told once while the job is open, though a recalculation of the whole job reads the file again.
    job.Recalculate();
  }
}

TEST_F(JobRoads, AnOlderRoadThatLostTheNameOfItsRoadFileIsNamedByItsCentreLineAsTheJobOpens) {
  const QByteArray roadFile = "HR+++\r\nHL,0.0000,100\r\n";
  enum class Damage { FileRecordGone, FileNamedNothing, CentreLineGoneToo };
  const struct {
    const char* damage;
    Damage what;
    QString told;
  } cases[] = {
      {"the road file's record gone", Damage::FileRecordGone, FormatResourceStringValue(TextId{9985}, "Centre")},
      {"the road file's record naming a folder", Damage::FileNamedNothing,
       FormatResourceStringValue(TextId{9985}, "Centre")},
      {"the centre line's record gone too", Damage::CentreLineGoneToo, LoadResourceString(TextId{9986})},
  };
  int number = 0;
  for (const auto& [damage, what, told] : cases) {
    SCOPED_TRACE(damage);
    job.StartJob(QString("Unnamed%1").arg(++number));
    const sample::OlderRoad stored = sample::StoreOlderRoad(job, roadFile);
    const auto* road = job.FindRecord<CSurveyFileRecordRoad>(stored.road);
    ASSERT_TRUE(road);
    if (what == Damage::FileNamedNothing) {
      auto file = std::make_unique<CSurveyFileRecordExternalFile>(
          *job.FindRecord<CSurveyFileRecordExternalFile>(road->m_RoadFile));
      file->SetTimeStamp(0);
      file->SetPreviousVersion(nullptr);
      file->m_fileName = "Roads/";
      ASSERT_TRUE(job.StoreRecord(std::move(file)));
    } else {
      ASSERT_TRUE(job.PurgeRecord(job.FindRecord(road->m_RoadFile)));
    }
    if (what == Damage::CentreLineGoneToo) {
      CPolyRecord* centreLine = job.GetRecordDatabase().FindPolylineById(stored.centreLine);
      ASSERT_TRUE(centreLine);
      ASSERT_TRUE(job.Polylines().DeletePolyline(*centreLine));
    }
    test::Surveyor surveyor;
    surveyor.ExpectMessage(told);
    job.Reopen();
    EXPECT_TRUE(GetJobRoads(job).Roads().empty());
    EXPECT_TRUE(job.FindRecord<CSurveyFileRecordRoad>(stored.road));
  }
}

// An older job's road record whose start station or point of beginning damage made a number off the earth, or left
// without a place, cannot say where the road begins: the road was built at 1e308, or from the grid's origin 6 km from
// its centre line, without a word. It is named as the job opens, with the reason, and its record kept.
TEST_F(JobRoads, AnOlderRoadThatCannotSayWhereItBeginsIsNamedAsTheJobOpens) {
  const QString offTheEarth = LoadResourceString(TextId{9695});
  const struct {
    const char* damage;
    void (*change)(CSurveyFileRecordRoad& road);
    QString reason;
  } cases[] = {
      {"a start station of 1e308", [](auto& road) { road.m_StartStation = 1e308; }, offTheEarth},
      {"a start station of no number", [](auto& road) { road.m_StartStation = std::nan(""); }, offTheEarth},
      {"a north of no number", [](auto& road) { road.m_PobNorthing = std::nan(""); }, offTheEarth},
      {"an east of 1e308", [](auto& road) { road.m_PobEasting = 1e308; }, offTheEarth},
      {"an elevation of no number", [](auto& road) { road.m_PobElevation = std::nan(""); }, offTheEarth},
      {"no place", [](auto& road) { road.m_PobNorthing = road.m_PobEasting = kUnset; },
       LoadResourceString(TextId{9988})},
  };
  int number = 0;
  for (const auto& [damage, change, reason] : cases) {
    SCOPED_TRACE(damage);
    job.StartJob(QString("Older%1").arg(++number));
    const sample::OlderRoad stored = sample::StoreOlderRoad(job, "HR+++\r\nHL,0.0000,100\r\n");
    auto damaged = std::make_unique<CSurveyFileRecordRoad>(*job.FindRecord<CSurveyFileRecordRoad>(stored.road));
    damaged->SetTimeStamp(0);
    damaged->SetPreviousVersion(nullptr);
    change(*damaged);
    ASSERT_TRUE(job.StoreRecord(std::move(damaged)));
    test::Surveyor surveyor;
    surveyor.ExpectMessage(FormatResourceStringValue(TextId{9989}, "Old.RD5") + "\n" + reason);
    job.Reopen();
    EXPECT_TRUE(GetJobRoads(job).Roads().empty());
    EXPECT_TRUE(job.FindRecord<CSurveyFileRecordRoad>(stored.road));
  }
}

TEST_F(JobRoads, AnElementOfAKindNotKnownHereIsPassedOverWhenTheJobOpens) {
  CSurveyFileRecordLnxRoad later = sample::StraightRoad("Later");
  CSurveyFileLnxHorzAlignSeg unknown = later.m_horizontalElements.front();
  unknown.m_Type = static_cast<LnxHorizontalType>(7);
  unknown.m_StartStation = 200;
  unknown.m_EndStation = 300;
  unknown.m_Length = 100;
  later.m_horizontalElements.push_back(unknown);
  job.Add(later);
  job.Reopen();
  ASSERT_EQ(GetJobRoads(job).Roads().size(), 1u);
  const CRoadRecord& road = *GetJobRoads(job).Roads().front();
  EXPECT_EQ(road.GetAlignment().GetHorizontalSegmentCount(), 1);
  EXPECT_TRUE(road.GetStationOffsetLocation(150, 0, false));
}

// A transition from a 1000 m to a 500 m radius, turning left from north over 100 m: a clothoid is built between
// the arcs, while a Bloss spiral cannot join two arcs and the road is refused with the error sound and the reason.
TEST_F(JobRoads, ASpiralBetweenTwoArcsIsBuiltUnlessItsTypeCannotJoinArcs) {
  constexpr TextId kSpiralTypeBetweenArcs{7541};
  CSurveyFileRecordLnxRoad road = sample::StraightRoad("Compound");
  CSurveyFileLnxHorzAlignSeg& spiral = road.m_horizontalElements.front();
  spiral.m_Type = LnxHorizontalType::EntrySpiral;
  spiral.m_Length = 100;
  spiral.m_EndStation = 100;
  spiral.m_Direction = LnxTurn::Left;
  spiral.m_StartRadius = 1000;
  spiral.m_EndRadius = 500;
  spiral.m_EndCoordinate = {.north = 5099.6837, .east = 993.3449};  // the curvature integrated along the length
  road.m_HAL_EndStation = 100;
  road.m_verticalElements.resize(2);

  test::Surveyor surveyor;
  const test::SoundRecorder sounds;
  ASSERT_TRUE(Store(road));
  EXPECT_EQ(GetJobRoads(job).FindNamed("Compound")->GetAlignment().GetHorizontalSegmentCount(), 1);
  EXPECT_EQ(sounds.Count(framework::FeedbackSound::Error), 0);

  road.m_Name = "Bloss";
  road.m_horizAlignSpiralType = LnxSpiralType::Bloss;
  surveyor.ExpectMessage(kSpiralTypeBetweenArcs);
  EXPECT_FALSE(Store(road));
  EXPECT_EQ(sounds.Count(framework::FeedbackSound::Error), 1);
  EXPECT_FALSE(GetJobRoads(job).FindNamed("Bloss"));
  EXPECT_TRUE(screens.shown.empty()) << "the message box said why";
}

TEST_F(JobRoads, DeletingARoadTakesItsRecordAndCentreLineAndForgetsItAsTheCurrentRoad) {
  ASSERT_TRUE(Store(sample::StraightRoad("A")));
  ASSERT_TRUE(Store(sample::StraightRoad("B")));
  CRoadRecord* road = GetJobRoads(job).FindNamed("A");
  GetJobRoads(job).SetCurrentRoad(road);
  EXPECT_EQ(GetJobRoads(job).CurrentRoad(), road);
  const CPolyRecord* centreLine = &road->GetAlignment();

  ASSERT_TRUE(GetJobRoads(job).Delete(road));
  EXPECT_EQ(road, nullptr);
  // The centre line went with its road, so it is looked for by its address only.
  EXPECT_TRUE(std::ranges::none_of(job.GetRecordDatabase().Records(RecordKind::Polyline),
                                   [&](const CRecord* record) { return record == centreLine; }));
  EXPECT_EQ(GetJobRoads(job).CurrentRoad(), nullptr);
  EXPECT_EQ(GetJobRoads(job).Roads().size(), 1u);
  EXPECT_FALSE(GetJobRoads(job).Delete(road));

  job.Reopen();
  ASSERT_EQ(GetJobRoads(job).Roads().size(), 1u);
  EXPECT_EQ(GetJobRoads(job).Roads().front()->GetName(), "B");
}

TEST_F(JobRoads, TheCurrentRoadBringsItsStartAndIntervalAndIsForgottenWithTheJob) {
  ASSERT_TRUE(Store(sample::StraightRoad("A")));
  GetJobRoads(job).RememberRoadStation(500, kUnset);
  GetJobRoads(job).SetCurrentRoad(GetJobRoads(job).Roads().front());
  EXPECT_EQ(GetJobRoads(job).RoadStation(), 0);
  EXPECT_EQ(GetJobRoads(job).RoadInterval(), 25);
  GetJobRoads(job).RememberRoadStation(120, 25);
  GetJobRoads(job).SetCurrentRoad(GetJobRoads(job).Roads().front());
  EXPECT_EQ(GetJobRoads(job).RoadStation(), 120);

  job.Reopen();
  // The road object of the closed job is gone; the one built anew is another.
  EXPECT_EQ(GetJobRoads(job).CurrentRoad(), nullptr);
}

}  // namespace
}  // namespace corvane
