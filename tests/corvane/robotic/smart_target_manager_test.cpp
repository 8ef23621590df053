#include "corvane/robotic/ui/smart_target_manager.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "corvane/frame/command_table.h"
#include "corvane/robotic/ui/robotic_commands.h"
#include "corvane/robotic/ui/smart_target_dialog.h"
#include "corvane/routines/sets/radial_sideshots.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "instruments/drivers/aspect/aspect_common.h"
#include "instruments/instruments.h"
#include "platform/ui/controls.h"
#include "platform/ui/icons.h"
#include "support/instruments/instrument_kit.h"
#include "support/instruments/scripted_instrument.h"
#include "support/program/job_builder.h"
#include "support/program/station_setup_screen.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr ControlId kTargetsCommand{33152};
constexpr DialogId kManager{20712};
constexpr ControlId kTargets{1127};
constexpr ControlId kEdit{2954};
constexpr ControlId kUse{2955};
constexpr ControlId kNew{2956};
constexpr ControlId kDelete{2957};
constexpr ControlId kName{2955};
constexpr ControlId kHeight{2956};
constexpr ControlId kConstant{2957};
constexpr DialogId kTargetDialog{20710};
constexpr TextId kNameTaken{3736};
constexpr ControlId kHeightMenu{473};
constexpr ControlId kSlantHeight{778};
constexpr TextId kSlantQuestion{5375};
constexpr TextId kSlantTooShort{4732};
constexpr TextId kSlantTooShortBelow{1758};
constexpr ControlId kPrismKind{2964};
constexpr TextId kLastOfItsType{1380};

/// Opens the target manager from its command under the script, which must close it.
void ManageTargets(test::Surveyor& surveyor, const test::Surveyor::Script& script) {
  CommandTable commands;
  RegisterRoboticCommands(commands);
  surveyor.Expect(kManager, script);
  commands.Run(kTargetsCommand);
}

class TargetManager : public testing::Test {
 protected:
  TargetManager() { job.GetCurrentSetup().Initialise(); }

  /// Opens the target dialog on that target from the manager, under the script.
  void EditTarget(const QString& name, const test::Surveyor::Script& script) {
    ManageTargets(surveyor, [&] {
      surveyor.Choose(kTargets, RowOf(name));
      surveyor.Expect(kTargetDialog, script);
      surveyor.Click(kEdit);
      surveyor.Cancel();
    });
  }
  /// The same for a new target.
  void NewTarget(const test::Surveyor::Script& script) {
    ManageTargets(surveyor, [&] {
      surveyor.Expect(kTargetDialog, script);
      surveyor.Click(kNew);
      surveyor.Cancel();
    });
  }

  CSmartTargetStore& Store() { return job.GetCurrentSetup().GetTargetStore(); }

  int RowOf(const QString& name) {
    int row = 0;
    for (const CSmartTarget* target : Store().Targets()) {
      if (target->m_strName == name) return row;
      if (!target->IsSecondKeyTarget()) ++row;
    }
    return -1;
  }

  test::ScriptedInstrument instrument;
  test::Surveyor surveyor;
  JobBuilder job;
};

TEST_F(TargetManager, ANewTargetIsAddedUsedAndDeletedAgain) {
  ManageTargets(surveyor, [&] {
    surveyor.Expect(kTargetDialog, [&] {
      surveyor.Type(kName, (*Store().Targets().begin())->m_strName.toUpper());
      surveyor.ExpectMessage(kNameTaken);
      surveyor.Ok();
      surveyor.Type(kName, "Mini");
      surveyor.Type(kHeight, "1.8");
      surveyor.Type(kConstant, "-17.5");
      surveyor.Picture("target-dialog");
      surveyor.Ok();
    });
    surveyor.Click(kNew);
    surveyor.Choose(kTargets, RowOf("Mini"));
    surveyor.Click(kUse);
    surveyor.Picture("target-manager");
    EXPECT_EQ(Store().GetCurrent()->m_strName, "Mini");
    EXPECT_NEAR(Store().GetCurrent()->m_dPrismConstant, -17.5, 1e-9);

    surveyor.Choose(kTargets, RowOf("Mini"));
    surveyor.ExpectMessage("Delete the target Mini?", DialogResult::Yes);
    surveyor.Click(kDelete);
    surveyor.Cancel();
  });
  EXPECT_EQ(Store().FindByName("Mini"), nullptr);
  ASSERT_NE(Store().GetCurrent(), nullptr);
  EXPECT_EQ(Store().GetCurrent()->m_nType, TargetTypes::Prism);
}

// The list is for looking at: Enter on a row is not the Use button, and the manager stays open.
TEST_F(TargetManager, EnterInTheListNeitherUsesTheChosenTargetNorClosesTheManager) {
  Store().AddTarget({"Other", TargetTypes::Prism});
  const QString current = Store().GetCurrent()->m_strName;
  ManageTargets(surveyor, [&] {
    surveyor.Choose(kTargets, RowOf("Other"));
    surveyor.Press(Qt::Key_Return);
    EXPECT_TRUE(surveyor.IsOpen(kManager));
    EXPECT_EQ(Store().GetCurrent()->m_strName, current);
    surveyor.Cancel();
  });
}

// A screen opened over the manager, as a hardware key opens one, may add a target or bring an instrument that answers
// for target identifiers: the list is drawn again as the manager comes back into view.
TEST_F(TargetManager, TheListIsDrawnAgainWhenAScreenOverTheManagerCloses) {
  ManageTargets(surveyor, [&] {
    const auto* list = dynamic_cast<const CEasyListCtrl*>(surveyor.Find(kTargets));
    ASSERT_NE(list, nullptr);
    const int rows = list->GetItemCount();
    ASSERT_EQ(list->GetColumnCount(), 5);
    surveyor.Expect(kTargetDialog, [&] {
      instrument.SetCaps(InstCaps::TargetIds);
      surveyor.Type(kName, "Mini");
      surveyor.Ok();
    });
    CSmartTargetDialog over(JobHandle::OpenJob(), nullptr);
    EXPECT_EQ(over.DoModalChecked(), DialogResult::Ok);
    ASSERT_NE(Store().FindByName("Mini"), nullptr);
    EXPECT_EQ(list->GetItemCount(), rows + 1) << "the new target is missing from the list";
    EXPECT_EQ(list->GetColumnCount(), 6) << "the identifier column is missing";
    surveyor.Cancel();
  });
}

// A store that has lost its current target: the manager makes a prism current and shows it selected.
TEST_F(TargetManager, WithoutACurrentTargetTheOneMadeCurrentIsSelected) {
  CSmartTarget* lost = Store().GetCurrent();
  ASSERT_NE(lost, nullptr);
  Store().AddTarget(CSmartTarget("Spare", lost->m_nType));
  ASSERT_TRUE(Store().RemoveTarget(*lost));
  ASSERT_EQ(Store().GetCurrent(), nullptr);
  ManageTargets(surveyor, [&] {
    const CSmartTarget* current = Store().GetCurrent();
    ASSERT_NE(current, nullptr);
    const auto* list = dynamic_cast<const CEasyListCtrl*>(surveyor.Find(kTargets));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetSelectedItem(), RowOf(current->m_strName));
    surveyor.Cancel();
  });
}

// The current target deleted gives way to another of its type; the last one of its type is kept.
TEST_F(TargetManager, ADeletedCurrentTargetGivesWayToAnotherOfItsTypeAndTheLastOneStays) {
  Store().AddTarget(CSmartTarget("Wall", TargetTypes::Reflectorless));
  ASSERT_TRUE(Store().SelectTargetByName("Wall", false));
  const auto reflectorless = [&] {
    return std::ranges::count_if(
        Store().Targets(), [](const CSmartTarget* target) { return target->m_nType == TargetTypes::Reflectorless; });
  };
  ASSERT_EQ(reflectorless(), 2);
  ManageTargets(surveyor, [&] {
    surveyor.Choose(kTargets, RowOf("Wall"));
    surveyor.ExpectMessage("Delete the target Wall?", DialogResult::Yes);
    surveyor.Click(kDelete);
    ASSERT_NE(Store().GetCurrent(), nullptr);
    EXPECT_EQ(Store().GetCurrent()->m_nType, TargetTypes::Reflectorless);
    const QString other = Store().GetCurrent()->m_strName;
    const auto* list = dynamic_cast<const CEasyListCtrl*>(surveyor.Find(kTargets));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetSelectedItem(), RowOf(other)) << "the list shows the target made current";

    surveyor.Choose(kTargets, RowOf(other));
    surveyor.ExpectMessage(QString("Delete the target %1?").arg(other), DialogResult::Yes);
    surveyor.ExpectMessage(kLastOfItsType);
    surveyor.Click(kDelete);
    EXPECT_EQ(Store().GetCurrent()->m_strName, other);
    surveyor.Cancel();
  });
  EXPECT_EQ(Store().FindByName("Wall"), nullptr);
  EXPECT_EQ(reflectorless(), 1);
}

// A target that the surveyor named as the store names its default target of another type keeps its height and
// constant when the store adds that default once the type is asked for, and in the runs after.
TEST_F(TargetManager, ATargetNamedLikeADefaultOfAnotherTypeKeepsItsSettingsWhenThatDefaultIsAdded) {
  const QString named = "My Long-Range Prism";
  const auto expectKept = [&](const CSmartTargetStore& store) {
    const CSmartTarget* target = store.FindByName(named);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->m_nType, TargetTypes::Prism);
    EXPECT_DOUBLE_EQ(target->m_dHeight, 2.25);
    EXPECT_DOUBLE_EQ(target->m_dPrismConstant, -17.5);
    QStringList names;
    for (const CSmartTarget* each : store.Targets()) names.append(each->m_strName.toLower());
    EXPECT_EQ(names.removeDuplicates(), 0) << names.join(u',').toStdString();
  };
  NewTarget([&] {
    surveyor.Type(kName, named);
    surveyor.Type(kHeight, "2.25");
    surveyor.Type(kConstant, "-17.5");
    surveyor.Ok();
  });
  instrument.SetCaps(InstCaps::LongRangePrism);
  ASSERT_TRUE(job.GetCurrentSetup().SelectStoredTarget(TargetTypes::LongRangePrism));
  EXPECT_EQ(Store().GetCurrent()->m_nType, TargetTypes::LongRangePrism);
  EXPECT_NE(Store().GetCurrent()->m_strName, named);
  expectKept(Store());

  ASSERT_TRUE(Store().Save());  // as the program closes
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    CSmartTargetStore next;
    next.Load();
    expectKept(next);
  }
}

// The list calls a prism a target, and a type that this program does not know unknown rather than nothing.
TEST_F(TargetManager, TheListNamesEachTargetsType) {
  Store().AddTarget({"Scan", TargetTypes::Reflectorless});
  Store().AddTarget({"Newer", static_cast<TargetTypes>(7)});
  ManageTargets(surveyor, [&] {
    const auto* list = dynamic_cast<const CEasyListCtrl*>(surveyor.Find(kTargets));
    ASSERT_NE(list, nullptr);
    constexpr int kTypeColumn = 1;
    EXPECT_EQ(list->GetItemText(RowOf("Scan"), kTypeColumn), "Reflectorless");
    EXPECT_EQ(list->GetItemText(RowOf("Newer"), kTypeColumn), "Unknown");
    const CSmartTarget* prism = Store().GetCurrent();
    ASSERT_NE(prism, nullptr);
    ASSERT_EQ(prism->m_nType, TargetTypes::Prism);
    EXPECT_EQ(list->GetItemText(RowOf(prism->m_strName), kTypeColumn), "Target");
    surveyor.Cancel();
  });
}

TEST_F(TargetManager, ATargetKeepsItsNameWhileSetsReferToIt) {
  struct Case {
    bool runOpen;
    instruments::InstRepetition repetition;
    bool renamable;
  };
  for (const Case& check :
       {Case{false, instruments::InstRepetition::None, true}, Case{true, instruments::InstRepetition::None, false},
        Case{false, instruments::InstRepetition::Running, false}}) {
    std::optional<CRadialSideshots> run;
    if (check.runOpen) run.emplace(JobHandle{job, GetSettings()});
    instruments::iSetRepStatus(check.repetition);
    EditTarget((*Store().Targets().begin())->m_strName, [&] {
      EXPECT_EQ(surveyor.IsEnabled(kName), check.renamable) << check.runOpen;
      surveyor.Cancel();
    });
    instruments::iSetRepStatus(instruments::InstRepetition::None);
  }
  // A new target is named whatever runs.
  const CRadialSideshots run{JobHandle{job, GetSettings()}};
  NewTarget([&] {
    EXPECT_TRUE(surveyor.IsEnabled(kName));
    surveyor.Cancel();
  });
}

TEST_F(TargetManager, ASlantHeightIsMadeVerticalInTheTargetDialogOnlyWhenItCanBe) {
  CSmartTarget& pole = Store().AddTarget({"Pole", TargetTypes::Prism});
  EditTarget(pole.m_strName, [&] {
    surveyor.Type(kHeight, "0.05");
    surveyor.ExpectMenu(kSlantHeight);
    surveyor.ExpectMessage(kSlantTooShort);
    surveyor.Click(kHeightMenu);
    surveyor.Type(kHeight, "0.5");
    surveyor.ExpectMenu(kSlantHeight);
    surveyor.ExpectMessage(kSlantQuestion, DialogResult::Yes);
    surveyor.Click(kHeightMenu);
    EXPECT_EQ(surveyor.Text(kHeight), "0.650 m");
    surveyor.Ok();
  });
  // The holder's radius of 0.091 m and its offset of 0.158 m: sqrt(0.25 - 0.008281) + 0.158.
  EXPECT_NEAR(pole.m_dHeight, 0.649649, 1e-6);
  EXPECT_THAT(job.Notes().join('\n').toStdString(), testing::HasSubstr("Pole"));
  EXPECT_THAT(job.Notes().join('\n').toStdString(), testing::HasSubstr("0.650"));
}

// A prism hung below the mark, as under a ceiling, has a negative height; its slant height turns downwards.
TEST_F(TargetManager, AHangingPrismKeepsItsNegativeHeightAndItsSlantHeight) {
  CSmartTarget& hanging = Store().AddTarget({"Hanging", TargetTypes::Prism});
  EditTarget(hanging.m_strName, [&] {
    surveyor.Type(kHeight, "-1.25");
    surveyor.Ok();
  });
  EXPECT_NEAR(hanging.m_dHeight, -1.25, 1e-9);

  EditTarget(hanging.m_strName, [&] {
    surveyor.Type(kHeight, "-0.05");
    surveyor.ExpectMenu(kSlantHeight);
    surveyor.ExpectMessage(kSlantTooShortBelow);
    surveyor.Click(kHeightMenu);
    surveyor.Type(kHeight, "-0.5");
    surveyor.ExpectMenu(kSlantHeight);
    surveyor.ExpectMessage(kSlantQuestion, DialogResult::Yes);
    surveyor.Click(kHeightMenu);
    surveyor.Ok();
  });
  // -(sqrt(0.25 - 0.091 * 0.091) + 0.158)
  EXPECT_NEAR(hanging.m_dHeight, -0.649649, 1e-6);
}

TEST_F(TargetManager, TheHeightAndTheVerticalOffsetAreBoundedInTheUnitShown) {
  constexpr ControlId kUseVerticalOffset{2976};
  constexpr ControlId kVerticalOffset{669};
  constexpr TextId kOutOfRange{2988};
  CSmartTarget& pole = Store().AddTarget({"Pole", TargetTypes::Prism});
  GetSettings().SetSurveyUnits(DistanceUnit::InternationalFeet);
  EditTarget(pole.m_strName, [&] {
    surveyor.Check(kUseVerticalOffset);
    for (const ControlId field : {kHeight, kVerticalOffset}) {
      surveyor.Type(field, "100");
      surveyor.ExpectMessage(kOutOfRange);
      surveyor.Ok();
      surveyor.Type(field, "-90");
    }
    surveyor.Ok();
  });
  GetSettings().SetSurveyUnits(DistanceUnit::Metres);
  EXPECT_NEAR(pole.m_dHeight, -27.432, 1e-9);
  EXPECT_NEAR(pole.m_dVerticalOffset, -27.432, 1e-9);
}

TEST_F(TargetManager, TheBacksightsOwnTargetIsEditedOnlyFromTheBacksight) {
  Store().AddTarget({"Tripod", TargetTypes::Prism});
  job.GetCurrentSetup().SetBacksightTarget("Tripod");
  job.AddPoint("S", {1000, 1000, 10});
  job.AddPoint("B", {1000, 1100, 10});
  for (const bool fromBacksight : {false, true}) {
    const auto editTripod = [&] {
      surveyor.Choose(kTargets, RowOf("Tripod"));
      if (fromBacksight) {
        surveyor.Expect(kTargetDialog, [&] { surveyor.Cancel(); });
      } else {
        surveyor.ExpectMessage(TextId{7175});
      }
      surveyor.Click(kEdit);
      surveyor.Cancel();
    };
    if (!fromBacksight) {
      ManageTargets(surveyor, editTripod);
      continue;
    }
    // The target row of the station setup's backsight page manages the targets for the backsight.
    constexpr ControlId kBacksight{334};
    constexpr ControlId kRowOptionButton{361};
    constexpr ControlId kChoosePoint{57328};
    constexpr ControlId kTargetRow{2953};
    constexpr ControlId kManageTargets{777};
    test::OnTheBacksightPage(surveyor, "S", "1.5", [&] {
      surveyor.ExpectMenu(kChoosePoint);
      surveyor.Click({kBacksight, kRowOptionButton});
      surveyor.Type(kBacksight, "B");
      surveyor.Expect(kManager, editTripod);
      surveyor.ExpectMenu(kManageTargets);
      surveyor.Click({kTargetRow, kHeightMenu});
    });
  }
}

// The current target is set up again on OK; one that the instrument refuses keeps what it had, and the dialog stays.
TEST_F(TargetManager, AnEditOfTheCurrentTargetThatTheInstrumentRefusesLeavesTheTargetAsItWas) {
  constexpr TextId kRefused{3133};
  CSmartTarget& scan = Store().AddTarget({"Scan", TargetTypes::Reflectorless});
  ASSERT_TRUE(Store().SelectTarget(&scan, true));
  instrument.SetCaps(InstCaps::TargetIds);
  instrument.Change([](test::ScriptedState& state) { state.m_takesTargetIds = false; });
  EditTarget("Scan", [&] {
    surveyor.Type(kName, "Wall");
    surveyor.Type(kHeight, "1.25");
    surveyor.ExpectMessage(kRefused);
    surveyor.Ok();
    EXPECT_TRUE(surveyor.IsVisible(kName));
    surveyor.Cancel();
  });
  EXPECT_EQ(scan.m_strName, "Scan");
  EXPECT_NEAR(ZeroIfUnset(scan.m_dHeight), 0, 1e-9);
  EXPECT_EQ(Store().GetCurrent(), &scan);
  EXPECT_EQ(Store().FindByName("Wall"), nullptr);
}

// A prism kind or an identifier chosen while the height holds what it cannot keep takes, and leaves the height as
// typed for the surveyor to mend, where the kind went back to the one before and the height to its old value.
TEST_F(TargetManager, APrismKindAndAnIdentifierTakeWhileTheHeightIsStillWrong) {
  constexpr ControlId kUseTargetId{2962};
  constexpr ControlId kTargetId{2963};
  for (const InstCaps capability : {InstCaps::PrismKinds, InstCaps::SecondPrismKind, InstCaps::TargetIds})
    instrument.SetCaps(capability);
  NewTarget([&] {
    surveyor.Type(kName, "Tracker");
    surveyor.Type(kHeight, "150");
    surveyor.Choose(kPrismKind, 2);
    EXPECT_EQ(surveyor.Text(kHeight), "150");
    EXPECT_EQ(surveyor.Text(kConstant), "10.0");
    surveyor.Check(kUseTargetId);
    EXPECT_TRUE(surveyor.IsEnabled(kTargetId));
    // The identifier chosen outlasts the box taken off and ticked again.
    surveyor.Choose(kTargetId, "6");
    surveyor.Check(kUseTargetId, false);
    EXPECT_FALSE(surveyor.IsEnabled(kTargetId));
    surveyor.Check(kUseTargetId);
    EXPECT_EQ(surveyor.Text(kTargetId), "6");
    surveyor.Type(kHeight, "1.5");
    surveyor.Ok();
  });
  const CSmartTarget* tracker = Store().FindByName("Tracker");
  ASSERT_NE(tracker, nullptr);
  EXPECT_EQ(tracker->m_nPrismType, PrismTypes::Tracking);
  EXPECT_DOUBLE_EQ(tracker->m_dPrismConstant, 10);
  EXPECT_TRUE(tracker->m_bUseTargetId);
  EXPECT_EQ(tracker->m_nTargetId, 6);
  EXPECT_DOUBLE_EQ(tracker->m_dHeight, 1.5);
}

// A vertical offset typed and an identifier chosen, their boxes taken off, and the fields shown again, as a slant
// height made vertical shows them, come back as the surveyor left them when the boxes are ticked again, and the target
// is stored and read back with them, where the offset came back as the target had it when the dialog opened.
TEST_F(TargetManager, AnOffsetAndAnIdentifierUnderBoxesTakenOffOutlastTheFieldsShownAgain) {
  constexpr ControlId kUseVerticalOffset{2976};
  constexpr ControlId kVerticalOffset{669};
  constexpr ControlId kUseTargetId{2962};
  constexpr ControlId kTargetId{2963};
  instrument.SetCaps(InstCaps::TargetIds);
  Store().AddTarget({"Pole", TargetTypes::Prism});
  EditTarget("Pole", [&] {
    surveyor.Check(kUseVerticalOffset);
    surveyor.Type(kVerticalOffset, "0.25");
    surveyor.Check(kUseTargetId);
    surveyor.Choose(kTargetId, "6");
    surveyor.Check(kUseTargetId, false);
    surveyor.Check(kUseVerticalOffset, false);
    surveyor.Type(kHeight, "0.5");
    surveyor.ExpectMenu(kSlantHeight);
    surveyor.ExpectMessage(kSlantQuestion, DialogResult::Yes);
    surveyor.Click(kHeightMenu);
    surveyor.Check(kUseVerticalOffset);
    surveyor.Check(kUseTargetId);
    EXPECT_TRUE(surveyor.IsEnabled(kVerticalOffset));
    EXPECT_EQ(surveyor.Text(kVerticalOffset), "0.25");
    EXPECT_EQ(surveyor.Text(kTargetId), "6");
    surveyor.Ok();
  });
  CSmartTargetStore reopened;
  reopened.Load();
  const CSmartTarget* pole = reopened.FindByName("Pole");
  ASSERT_NE(pole, nullptr);
  EXPECT_TRUE(pole->m_bUseVerticalOffset);
  EXPECT_NEAR(pole->m_dVerticalOffset, 0.25, 1e-9);
  EXPECT_TRUE(pole->m_bUseTargetId);
  EXPECT_EQ(pole->m_nTargetId, 6);
}

// The same for a type that the instrument cannot measure to: it is refused, where it was taken unchecked, and the
// fields keep what the surveyor typed and chose, where the identifier and the constant went back to the target's own
// and the target was stored with them. The prism it goes back to can be a remote target again, where that box stayed
// disabled as for the type refused.
TEST_F(TargetManager, ATypeTheInstrumentLacksIsRefusedWhileTheHeightIsStillWrong) {
  constexpr ControlId kType{2961};
  constexpr ControlId kUseTargetId{2962};
  constexpr ControlId kTargetId{2963};
  constexpr ControlId kRemoteTarget{2995};
  constexpr TextId kTypeNotSupported{2844};
  instrument.SetCaps(InstCaps::TargetIds);
  instrument.SetCaps(InstCaps::RemoteTarget);
  NewTarget([&] {
    surveyor.Type(kName, "Wall");
    surveyor.Check(kUseTargetId);
    surveyor.Choose(kTargetId, "6");
    surveyor.Type(kConstant, "-17.5");
    surveyor.Type(kHeight, "150");
    surveyor.ExpectMessage(kTypeNotSupported);
    surveyor.Choose(kType, 2);
    EXPECT_EQ(surveyor.Text(kTargetId), "6");
    EXPECT_EQ(surveyor.Text(kConstant), "-17.5");
    EXPECT_TRUE(surveyor.IsEnabled(kRemoteTarget));
    surveyor.Check(kRemoteTarget);
    surveyor.Type(kHeight, "0");
    surveyor.Ok();
  });
  const CSmartTarget* wall = Store().FindByName("Wall");
  ASSERT_NE(wall, nullptr);
  EXPECT_EQ(wall->m_nType, TargetTypes::Prism);
  EXPECT_EQ(wall->m_nTargetId, 6);
  EXPECT_DOUBLE_EQ(wall->m_dPrismConstant, -17.5);
  EXPECT_TRUE(wall->m_bRemoteTarget);
}

// An instrument that measures to remote targets tells them apart by the even identifiers alone.
TEST_F(TargetManager, TheCurrentTargetOfARemoteTargetInstrumentTakesOnlyAnEvenIdentifier) {
  constexpr ControlId kUseTargetId{2962};
  constexpr ControlId kTargetId{2963};
  constexpr TextId kEvenIdsOnly{5327};
  instrument.SetCaps(InstCaps::TargetIds);
  instrument.SetCaps(InstCaps::RemoteTarget);
  const CSmartTarget* prism = Store().GetCurrent();
  ASSERT_NE(prism, nullptr);
  EditTarget(prism->m_strName, [&] {
    surveyor.Check(kUseTargetId);
    surveyor.Choose(kTargetId, "3");
    surveyor.ExpectMessage(kEvenIdsOnly);
    surveyor.Ok();
    surveyor.Choose(kTargetId, "2");
    surveyor.Ok();
  });
  EXPECT_TRUE(Store().GetCurrent()->m_bUseTargetId);
  EXPECT_EQ(Store().GetCurrent()->m_nTargetId, 2);
  EXPECT_EQ(instrument.State().m_targetId, 2);
}

/// The name of the 360° prism that the new-target dialog offers for an instrument of that brand.
QString Name360Kind(int brand) {
  const test::ScriptedInstrument instrument(test::ScriptedInstrument::Kind::Robotic, brand);
  JobBuilder job;
  job.GetCurrentSetup().Initialise();
  test::Surveyor surveyor;
  QString name;
  ManageTargets(surveyor, [&] {
    surveyor.Expect(kTargetDialog, [&] {
      const QStringList kinds = surveyor.Entries(kPrismKind);
      if (kinds.size() > 1) name = kinds[1];
      surveyor.Cancel();
    });
    surveyor.Click(kNew);
    surveyor.Cancel();
  });
  return name;
}

/// The pictures that the new-target dialog shows for a 360° prism and for a tracking prism without and with its
/// identifier, on an instrument of that brand that offers both kinds and identifiers.
std::vector<IconId> PrismKindPictures(int brand) {
  constexpr ControlId kUseTargetId{2962};
  constexpr ControlId kPicture{3238};
  test::ScriptedInstrument instrument(test::ScriptedInstrument::Kind::Robotic, brand);
  for (const InstCaps capability : {InstCaps::PrismKinds, InstCaps::SecondPrismKind, InstCaps::TargetIds})
    instrument.SetCaps(capability);
  JobBuilder job;
  job.GetCurrentSetup().Initialise();
  test::Surveyor surveyor;
  const std::vector<IconId> candidates{IconId{20719}, IconId{20721}, IconId{20722}, IconId{20723}};
  std::vector<IconId> shown;
  const auto picture = [&] {
    const auto* icon = dynamic_cast<const platform::StaticIcon*>(surveyor.Find(kPicture));
    const auto found = std::ranges::find_if(
        candidates, [&](IconId id) { return icon && platform::LoadIcon(id).cacheKey() == icon->GetIcon().cacheKey(); });
    shown.push_back(found == candidates.end() ? IconId{} : *found);
  };
  ManageTargets(surveyor, [&] {
    surveyor.Expect(kTargetDialog, [&] {
      surveyor.Choose(kPrismKind, 1);
      picture();
      surveyor.Choose(kPrismKind, 2);
      picture();
      surveyor.Check(kUseTargetId);
      picture();
      surveyor.Cancel();
    });
    surveyor.Click(kNew);
    surveyor.Cancel();
  });
  return shown;
}

TEST(TargetKinds, EachPrismKindShowsItsOwnPicture) {
  constexpr int kOtherRoboticBrand = 22;
  EXPECT_EQ(PrismKindPictures(test::ScriptedInstrument::kOwnBrand),
            (std::vector{IconId{20723}, IconId{20721}, IconId{20722}}));
  EXPECT_EQ(PrismKindPictures(kOtherRoboticBrand).front(), IconId{20719}) << "the make's own 360° prism";
}

TEST(TargetKinds, The360DegreePrismIsNamedForWhatItIs) {
  EXPECT_EQ(Name360Kind(test::ScriptedInstrument::kOwnBrand), QString::fromUtf8("360° prism"));
}

// The family's robotic model, as the library's brand gives it: its own 360° prism, neither a tracking prism nor an
// identifier nor a remote target, no slant height, and only the target types that it measures to.
TEST(TargetKinds, TheFamilysRoboticModelOffersWhatItMeasuresTo) {
  constexpr ControlId kType{2961};
  constexpr ControlId kUseTargetId{2962};
  constexpr ControlId kRemoteTarget{2995};
  constexpr int kLongRangeReflectorless = 3;
  const test::WiredInstrument wire(instruments::brand::kMarlin, instruments::aspect::kMarlinModel);
  JobBuilder job;
  job.GetCurrentSetup().Initialise();
  test::Surveyor surveyor;
  ManageTargets(surveyor, [&] {
    surveyor.Expect(kTargetDialog, [&] {
      EXPECT_EQ(surveyor.Entries(kPrismKind),
                QStringList({"Ordinary prism", QString::fromUtf8("360° prism of the instrument's own make")}));
      EXPECT_FALSE(surveyor.IsVisible(kHeightMenu));
      EXPECT_FALSE(surveyor.IsVisible(kUseTargetId));
      EXPECT_FALSE(surveyor.IsVisible(kRemoteTarget));
      surveyor.ExpectMessage(TextId{2844});
      surveyor.Choose(kType, kLongRangeReflectorless);
      surveyor.Cancel();
    });
    surveyor.Click(kNew);
    surveyor.Cancel();
  });
}

TEST(TargetKinds, TheMakersOwnRoboticInstrumentsNameTheirOwn360DegreePrism) {
  // Brand 22 is the second of the two robotic brands that take slant heights; the first is a family's model.
  constexpr int kOtherRoboticBrand = 22;
  EXPECT_EQ(Name360Kind(kOtherRoboticBrand), QString::fromUtf8("360° prism of the instrument's own make"));
}

}  // namespace
}  // namespace corvane
