#pragma once

#include <algorithm>
#include <cmath>

#include <QAbstractItemView>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>

#include "corvane/controls/rows/backsight_row.h"
#include "corvane/core/units.h"
#include "corvane/frame/command_table.h"
#include "corvane/map/ui/map_ctrl.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/stakeout/ui/stakeout_commands.h"
#include "framework/angles.h"
#include "support/instruments/scripted_instrument.h"
#include "support/program/preview_room.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

namespace corvane {

/// The rows of a staking results dialog's list, their label and value joined by "|".
inline QStringList ResultRows(const test::Surveyor& surveyor) {
  constexpr ControlId kResultList{539};
  QStringList rows;
  auto* widget = dynamic_cast<QWidget*>(surveyor.Find(kResultList));
  auto* view = widget ? qobject_cast<QAbstractItemView*>(widget) : nullptr;
  if (!view && widget) view = widget->findChild<QAbstractItemView*>();
  const QAbstractItemModel* model = view ? view->model() : nullptr;
  for (int row = 0; model && row < model->rowCount(); ++row) {
    rows += model->index(row, 0).data().toString() + '|' + model->index(row, 1).data().toString();
  }
  return rows;
}

/// Whether the screen in front is wider than the window, so that a form of it scrolls sideways.
inline bool ScrollsSideways(const test::Surveyor& surveyor) {
  test::Surveyor::Settle();
  const auto scrollers = surveyor.Front().Widget().findChildren<QScrollArea*>();
  return std::ranges::any_of(scrollers, [](const QScrollArea* scroller) {
    return scroller->isVisible() && scroller->horizontalScrollBar()->maximum() > 0;
  });
}

/// For the stake wizards: a station on point 1 at 1000, 1000, 10 oriented on grid north, the job's pole as the target,
/// no prompts before storing, the manual instrument, whose readings the surveyor keys in, and the area's commands.
class StakeWizardTest : public testing::Test {
 protected:
  static constexpr DialogId kManualShot{1859};
  static constexpr ControlId kHorizontal{564};
  static constexpr ControlId kVertical{344};
  static constexpr ControlId kDistance{354};

  StakeWizardTest() {
    instrument.SetCaps(InstCaps::KeyedIn);
    job.AddPoint("1", {1000, 1000, 10});
    job.Occupy("1");
    EXPECT_TRUE(job.SelectPoleAsTarget());
    GetSettings().m_surveying.promptDesc = false;
    GetSettings().m_stake.promptLayer = GetSettings().m_stake.promptAttr = false;
    GetSettings().m_stake.promptStillPicture = false;
    RegisterStakeoutCommands(commands);
  }

  /// Runs the command as its tile does, while the script works the wizard that opens on `firstPage`; the script must
  /// close it.
  void StakeFromTheMenu(ControlId command, DialogId firstPage, const test::Surveyor::Script& script) {
    surveyor.Expect(firstPage, script);
    commands.Run(command);
  }

  /// Packed degrees, minutes and seconds, as the manual-shot dialog takes an angle.
  static QString Dms(double radians) { return QString::number(DegreesToDms(radians / kRadiansPerDegree), 'f', 8); }

  /// The next shot is keyed in as the instrument reads a pole standing on the rod's mark.
  void KeyInShotTo(const CLocation& rod) {
    const CShotData sight = job.Sight(rod);
    surveyor.Expect(kManualShot, [this, sight] {
      surveyor.Type(kHorizontal, Dms(sight.m_horizontalAngle));
      surveyor.Type(kVertical, Dms(sight.m_zenithAngle));
      // As the surveyor keys it: in the job's unit.
      surveyor.Type(kDistance, QString::number(MetersToDisplayDistance(sight.m_slopeDistance), 'f', 4));
      surveyor.Ok();
    });
  }

  /// The map in front shows its preview objects with 15 per cent of their extent to spare on each side.
  void ExpectZoomedToItsPreviewsWithRoom(ControlId mapId) const { test::ExpectPreviewsWithRoom(surveyor, mapId); }

  /// On a page with the station setup button: a new setup on point 1, 1.5 m high, backsighting the point, past the
  /// check of the setup in force. Answers the new setup's record.
  CDbId SetUpAnewFromTheSetupButton(const QString& backsight) {
    constexpr ControlId kSetupButtonOfPage{334};
    constexpr DialogId kSetupCheckPage{21105};
    constexpr ControlId kSetupStation{427};
    constexpr ControlId kSetupHeight{2954};
    constexpr ControlId kSetupBacksight{334};
    constexpr ControlId kSetupBacksightMenu{361};
    surveyor.Expect(kSetupCheckPage, [&] {
      surveyor.Next();
      surveyor.Type(kSetupStation, "1");
      surveyor.Type(kSetupHeight, "1.5");
      surveyor.Next();
      surveyor.ExpectMenu(CCompoundBacksightControl::kChoosePoint);
      surveyor.Click({kSetupBacksight, kSetupBacksightMenu});
      surveyor.Type(kSetupBacksight, backsight);
      surveyor.Next();
      surveyor.Finish();
    });
    surveyor.Click(kSetupButtonOfPage);
    return job.GetCurrentSetup().GetStationSetupRecordId();
  }

  test::ScriptedInstrument instrument;
  StationJob job;
  test::Surveyor surveyor;
  CommandTable commands;
};

}  // namespace corvane
