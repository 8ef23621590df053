/*
 * Checks how a point's part in the job becomes what the surveyor sees: its icon, map symbol, state
 * name and message, and whether it counts as critical. The fixture builds a job whose points have
 * different roles, and the tests query those points or put a set of PointUse flags together by
 * hand. GetPointDisplayFlags turns a point into such flags, and the state name, the message and
 * the test for free changes work from the flags. A point can have several roles at once, so the
 * order in which they are tested decides which one is shown.
 */
#include "corvane/editors/point_uses.h"

#include "corvane/editors/point_details.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/temporary_point_record.h"
#include "corvane/settings/settings.h"
#include "framework/text/resource_strings.h"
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
    // The order matters: the points have to be in the job before the station is set up on them,
    // and the setup has to be in force before point 3 is shot from it.
    job.Occupy("1", "2");
    job.Shoot("3", {5030, 2040, 101});

    CNewKeyinPoint control("C1", "", {5200, 2000, 99});
    control.m_layerId = job.FindOrCreateLayer("CONTROL", /*shown=*/true, /*isDefault=*/false);
    control.m_classification = PointClassification::Control;
    // EXPECT and not ASSERT, because a fatal assertion returns from its function and does not
    // compile in a constructor.
    EXPECT_TRUE(control.Store());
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
  // Points 3 and P expect the same icon and state name, since being shot or keyed in gives a point
  // no special role.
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
    EXPECT_EQ(IsSetupCriticalPoint(each.point), each.setupCritical);
    EXPECT_EQ(IsCalibrationCriticalPoint(each.point), each.calibrationCritical);
    EXPECT_EQ(IsCriticalPoint(each.point), each.setupCritical || each.calibrationCritical);
  }

  EXPECT_TRUE(GetPointDisplayFlags(job.Point("1")).testFlag(PointUse::HasDependents));
  EXPECT_FALSE(GetPointDisplayFlags(job.Point("3")).testFlag(PointUse::HasDependents));
  EXPECT_TRUE(GetPointDisplayFlags(job.Point("P")).testFlag(PointUse::FromKeyin));
  EXPECT_TRUE(GetPointDisplayFlags(job.Point("3")).testFlag(PointUse::FromOtherSource));
  // An unknown name gives an empty set of flags and not an error.
  EXPECT_EQ(GetPointDisplayFlagsByName("nowhere"), PointUses());
  EXPECT_FALSE(IsFreelyChangeableFlag(GetPointDisplayFlags(job.Point("1"))));
  // C1 is critical to the calibration in the table above and may still be changed freely, so the
  // two answers are not opposites.
  EXPECT_TRUE(IsFreelyChangeableFlag(GetPointDisplayFlags(job.Point("C1"))));
}

TEST_F(PointRoles, TheOperatingModeDecidesTheIconOfASetupPoint) {
  for (const OperatingMode mode : {OperatingMode::Gnss, OperatingMode::Levelling, OperatingMode::ConventionalOnly}) {
    GetSettings().m_general.operatingMode = mode;
    EXPECT_EQ(GetPointIconId(job.Point("1")).number, 151U) << "neither the GNSS base nor in the level loops";
  }
}

TEST_F(PointRoles, DeletedAndTemporaryPointsHaveTheirOwnState) {
  CPointRecord& plain = job.Point("P");
  ASSERT_TRUE(job.DeletePoint(&plain));
  // The record can still be read through the reference after its deletion, and its icon now tells
  // of that.
  EXPECT_EQ(GetPointIconId(plain).number, 20828U);

  // The database takes over the record and hands back a pointer to it, so the test holds no more
  // than a reference.
  CPointRecord& temporary =
      *job.GetPointDatabase().AddPoint(std::make_unique<CTemporaryPointRecord>("$1", "", CLocation{1, 1, 1}));
  const PointUses uses = GetPointDisplayFlags(temporary);
  EXPECT_TRUE(IsSetupCriticalFlag(uses)) << "a temporary point is stored before it is changed";
  // Compares the loaded texts and not the numbers, so another id with the same wording would pass
  // too.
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
  EXPECT_EQ(GetPointStateNameId(both).number, 3757U);
  EXPECT_EQ(FormatPointStateMessage("K", both), "K is on the control layer.");
  // Adding the horizontal and vertical flags changes the name from 3757 to 1478, so the fuller
  // description wins over the plain calibration point.
  EXPECT_EQ(GetPointStateNameId(both | PointUse::CalibrationHorizontal | PointUse::CalibrationVertical).number, 1478U);
}

}  // namespace
}  // namespace corvane
