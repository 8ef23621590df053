/*
 * Checks how a point's roles in the job are turned into flags, and how these lead to an icon, a
 * state text, a message and the answers about critical points. The fixture makes a station, its
 * backsight, a sideshot, a control point and a plain point, and the tests compare resource numbers
 * and loaded texts for them. Where a point has several roles the first one tested wins, and the
 * name and the message do not test them in the same order.
 */
#include "corvane/document/point_uses.h"

#include "corvane/document/job_point_store.h"
#include "corvane/jobdata/builders/new_gps_point.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/temporary_point_record.h"
#include "corvane/settings/settings.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/setup_records.h"
#include "rtk/records/output_data.h"
#include "support/program/station_job.h"

namespace corvane {
namespace {

/// A station 1 with its backsight 2 in force, a sideshot 3 from it, a control point C1 and a plain point P.
class PointRoles : public testing::Test {
 protected:
  PointRoles() {
    job.AddPoint("1", {5000, 2000, 100});
    job.AddPoint("2", {5100, 2000, 101});
    job.AddPoint("P", {5050, 2050, 100});
    job.Occupy("1", "2");
    // Shots are taken from the setup in force, so the station must be occupied first.
    job.Shoot("3", {5030, 2040, 101});

    CNewKeyinPoint control(job, "C1", "", {5200, 2000, 99});
    control.m_layerId = job.FindOrCreateLayer("CONTROL", /*shown=*/true, /*isDefault=*/false);
    // C1 has both marks of control, the layer and the class. A later test gives K the class alone
    // to tell their effects apart.
    control.m_classification = PointClassification::Control;
    EXPECT_TRUE(JobPointStore(job).StorePoint(control));
  }

  static QString Text(unsigned id) { return LoadResourceString(TextId{id}); }

  StationJob job;
};

TEST_F(PointRoles, EachPointGetsTheIconAndStateOfItsFirstRole) {
  struct Case {
    QString point;
    unsigned icon;
    unsigned stateName;
    bool setupCritical;
    bool calibrationCritical;
  };
  // Icon 0 means that the point has no symbol of its own, as for the sideshot and the plain point.
  const Case cases[] = {
      {"1", 151, 1148, true, false},  // occupied, and other points rest on it
      {"2", 1758, 3196, true, false},  {"3", 0, 1147, false, false},
      {"C1", 1790, 2744, false, true}, {"P", 0, 1147, false, false},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.point.toStdString());
    const CPointRecord& point = job.Point(each.point);
    EXPECT_EQ(GetPointIconId(point).number, each.icon);
    EXPECT_EQ(GetPointMapSymbol(point).number, each.icon) << "the map shows the same symbol";
    EXPECT_EQ(GetPointStatusText(point), Text(each.stateName));
    EXPECT_EQ(IsSetupCriticalPoint(job, each.point), each.setupCritical);
    EXPECT_EQ(IsCalibrationCriticalPoint(job, each.point), each.calibrationCritical);
    EXPECT_EQ(IsCriticalPoint(job, each.point), each.setupCritical || each.calibrationCritical);
  }

  EXPECT_TRUE(GetPointDisplayFlags(job.Point("1")).testFlag(PointUse::HasDependents));
  EXPECT_FALSE(GetPointDisplayFlags(job.Point("3")).testFlag(PointUse::HasDependents));
  EXPECT_TRUE(GetPointDisplayFlags(job.Point("P")).testFlag(PointUse::FromKeyin));
  EXPECT_TRUE(GetPointDisplayFlags(job.Point("3")).testFlag(PointUse::FromOtherSource));
  // An unknown name gives an empty set of flags and no failure.
  EXPECT_EQ(GetPointDisplayFlagsByName(job, "nowhere"), PointUses());
  // Critical and freely changeable are separate questions: 1 is critical and not free to change,
  // C1 is critical for the calibration and still free to change.
  EXPECT_FALSE(IsFreelyChangeableFlag(GetPointDisplayFlags(job.Point("1"))));
  EXPECT_TRUE(IsFreelyChangeableFlag(GetPointDisplayFlags(job.Point("C1"))));
}

TEST_F(PointRoles, TheOperatingModeDecidesTheIconOfASetupPoint) {
  for (const OperatingMode mode : {OperatingMode::Gnss, OperatingMode::Levelling, OperatingMode::ConventionalOnly}) {
    GetSettings().m_general.operatingMode = mode;
    EXPECT_EQ(GetPointIconId(job.Point("1")).number, 151U) << "neither the GNSS base nor in the level loops";
  }
}

TEST_F(PointRoles, EarlierStationsControlAndMeasuredPointsHaveIconsOfTheirOwn) {
  constexpr unsigned kEarlierStation = 21476;
  constexpr unsigned kResectionStation = 21477;
  constexpr unsigned kGnssPoint = 21478;
  constexpr unsigned kControl = 1790;

  // A traverse 1 - 3 - 4: 1 is an earlier station, 3 the backsight and 4 the station of the setup in force.
  job.Occupy("3", "1");
  job.Shoot("4", {5060, 2080, 102});
  // With the station on 4 and the backsight on 3, point 1 has no part in this setup and falls back
  // to the icon of an earlier station.
  job.Occupy("4", "3");

  CNewKeyinPoint control(job, "K", "", {5300, 2000, 98});
  // No layer is set, so K gets the control icon from its class, while its state text stays that of
  // a plain point.
  control.m_classification = PointClassification::Control;
  ASSERT_TRUE(JobPointStore(job).StorePoint(control));

  CNewGpsPoint gnss(job, "G1", "");
  auto measurement = std::make_shared<CRtkPositionOutputData>();
  measurement->m_position = {0.8, 0.2, 300};
  measurement->m_solutionType = SolutionType::Fixed;
  gnss.m_position = measurement;
  ASSERT_TRUE(JobPointStore(job).StoreGnssObservation(gnss));

  auto& resection = job.Add<CSurveyFileRecordStationSetup>();
  resection.m_setupFlags = SetupFlag::Resection;
  // P is made a resection station by hand: its position is said to come from a setup flagged as a
  // resection, and the icon follows from that source.
  job.Point("P").SetHorizontalSourceId(resection.GetId());

  const std::pair<QString, unsigned> cases[] = {
      {"1", kEarlierStation}, {"3", 1758}, {"4", 151}, {"K", kControl}, {"G1", kGnssPoint}, {"P", kResectionStation},
  };
  for (const auto& [name, icon] : cases) {
    EXPECT_EQ(GetPointIconId(job.Point(name)).number, icon) << name.toStdString();
  }
  EXPECT_EQ(GetPointStatusText(job.Point("K")), Text(1147)) << "the state names only the roles of the flag word";
}

TEST_F(PointRoles, DeletedAndTemporaryPointsHaveTheirOwnState) {
  CPointRecord& plain = job.Point("P");
  ASSERT_TRUE(job.DeletePoint(&plain));
  // The record outlives its deletion, so the reference taken before still serves to ask for the
  // icon.
  EXPECT_EQ(GetPointIconId(plain).number, 20828U);

  CPointRecord& temporary =
      *job.GetPointDatabase().AddPoint(std::make_unique<CTemporaryPointRecord>("$1", "", CLocation{1, 1, 1}));
  const PointUses uses = GetPointDisplayFlags(temporary);
  EXPECT_TRUE(IsSetupCriticalFlag(uses)) << "a temporary point is stored before it is changed";
  EXPECT_EQ(Text(GetPointStateNameId(uses).number), Text(4296));
  EXPECT_EQ(FormatPointStateMessage("$1", uses), "$1 is a temporary point. Store it first.");
}

TEST_F(PointRoles, TheMessageNamesThePointsFirstRole) {
  EXPECT_EQ(FormatPointStateMessage("1", GetPointDisplayFlags(job.Point("1"))),
            "1 is the occupied point of the station setup.");
  EXPECT_EQ(FormatPointStateMessage("C1", GetPointDisplayFlags(job.Point("C1"))), "C1 is on the control layer.");
  EXPECT_EQ(FormatPointStateMessage("P", GetPointDisplayFlags(job.Point("P"))), "P has no special role in the job.");
  // Calibration point and control layer are tested in opposite orders for the name and for the message.
  const PointUses both = PointUse::Shown | PointUse::ControlLayer | PointUse::CalibrationPoint;
  // With both flags the name goes by the calibration point and the message by the control layer.
  // Adding both calibration directions changes the name from 3757 to 1478.
  EXPECT_EQ(GetPointStateNameId(both).number, 3757U);
  EXPECT_EQ(FormatPointStateMessage("K", both), "K is on the control layer.");
  EXPECT_EQ(GetPointStateNameId(both | PointUse::CalibrationHorizontal | PointUse::CalibrationVertical).number, 1478U);
}

}  // namespace
}  // namespace corvane
