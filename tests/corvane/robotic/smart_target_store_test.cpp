/*
 * Checks how the list of measuring targets is loaded, saved, chosen and sent to the instrument.
 * The file tests put an INI file in place or let one store write it, end that store's scope, and
 * load a second store, so what the second one knows has come through the file. The fixture tests
 * work on a store loaded with its defaults and a scripted instrument that records the commands it
 * receives. The last test goes through the manager dialog instead and looks at the result with a
 * fresh store. Messages and dialogs are announced to the surveyor before the call that raises
 * them.
 */
#include "corvane/setup/smart_target_store.h"

#include "corvane/robotic/ui/smart_target_manager.h"
#include "corvane/setup/current_setup.h"
#include "support/instruments/scripted_instrument.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

// Joins the names in the order in which the store lists them, so a comparison with the result
// checks sorting and duplicates as well as presence.
QString NamesOf(const CSmartTargetStore& store) {
  QStringList names;
  for (const CSmartTarget* target : store.Targets()) names.append(target->m_strName);
  return names.join(u',');
}

// The instrument gets its reflectorless capability before the store loads, and the tests then
// start with "My Prism" current and "My Reflectorless" beside it.
class SmartTargets : public testing::Test {
 protected:
  SmartTargets() {
    instrument.SetCaps(InstCaps::Reflectorless);
    store.Load();
  }

  QString Current() const { return store.GetCurrent()->m_strName; }

  test::ScriptedInstrument instrument;
  test::Surveyor surveyor;
  CSmartTargetStore store;
};

TEST(SmartTargetFile, KeepsTheTargetsForTheNextRun) {
  const test::ScriptedInstrument instrument;
  {
    CSmartTargetStore store({.getBacksightName = [] { return "My Prism"; }});
    EXPECT_EQ(store.Load(), "");
    // The fields are filled in through the returned reference, so the store's own target changes.
    // No explicit save follows: by the end of this scope the store must have written them.
    CSmartTarget& added = store.AddTarget({"Großes Prisma", TargetTypes::Prism});
    added.m_dHeight = 1.8;
    added.m_dPrismConstant = -30;
    added.m_bAlwaysUseId = true;
    ASSERT_TRUE(store.SelectTarget(&added, false));
  }
  // This store has no backsight callback, so the "My Prism" that its Load returns can only be the
  // name the first store wrote.
  CSmartTargetStore store;
  EXPECT_EQ(store.Load(), "My Prism");
  EXPECT_EQ(NamesOf(store), "Großes Prisma,My Prism,My Reflectorless");
  EXPECT_EQ(store.GetCurrent()->m_dHeight, 1.8);
  EXPECT_EQ(store.GetCurrent()->m_dPrismConstant, -30);
  EXPECT_TRUE(store.GetCurrent()->m_bAlwaysUseId);
}

TEST(SmartTargetFile, ReadsATargetUnderAnyHeadingWithItsNameCutAndFallsBackToTheFirstPrism) {
  test::WriteFile("SmartTargets_V2.ini",
                  "[SMART TARGET VERSION]\r\nVersion=2\r\n\r\n[CV CURRENT TARGETS]\r\nCurrent FS=Gone\r\n\r\n"
                  "[Copy of Smart Target\\Rod]\r\nName=A name that is far longer than thirty-two characters\r\n"
                  "HR=1.5\r\nType=0\r\n\r\n");
  // The first 32 characters of the name in the file, ending with the "t" of "thirty-two".
  const QString cut = "A name that is far longer than t";
  {
    CSmartTargetStore store;
    store.Load();
    EXPECT_EQ(NamesOf(store), cut + ",My Reflectorless") << "the default reflectorless target behind the sorted ones";
    EXPECT_EQ(store.GetCurrent()->m_strName, cut) << "a current target that is gone gives the first prism";
    EXPECT_EQ(store.GetCurrent()->m_dHeight, 1.5);
  }
  // Saved and read again, the target comes back once.
  CSmartTargetStore store;
  store.Load();
  EXPECT_EQ(NamesOf(store), cut + ",My Reflectorless");
}

TEST(SmartTargetFile, ConvertsAnOldFileOnceAndLeavesItAlone) {
  const QByteArray old =
      "[1]\r\nName=Tripod\r\nBack=1\r\nActive=1\r\n\r\n[2]\r\nName=Spare\r\nBack=1\r\nActive=1\r\n\r\n"
      "[3]\r\nName=Pole\r\nHR=2.15\r\nActive=1\r\n\r\n[4]\r\nName=__MSR2__\r\nType=1\r\n\r\n";
  test::WriteFile("SmartTargets.ini", old);
  {
    CSmartTargetStore store;
    EXPECT_EQ(store.Load(), "Tripod");
    // Tripod and Spare carry both Back and Active, and the first of them becomes the backsight's
    // target. Pole is active without Back and becomes the current one, hence 2.15.
    EXPECT_EQ(store.GetCurrent()->m_dHeight, 2.15);
    // Removing Spare is the probe for a second conversion: if the next Load read the old file
    // again, Spare would be back in the list. The lookup also shows that case is ignored.
    ASSERT_TRUE(store.RemoveTarget(*store.FindByName("spare")));
  }
  CSmartTargetStore store;
  store.Load();
  EXPECT_EQ(NamesOf(store), "My Reflectorless,Pole,Tripod,__MSR2__");
  EXPECT_EQ(test::ReadFile("SmartTargets.ini"), old);
}

TEST_F(SmartTargets, SwitchingTypeReturnsToTheLastTargetOrElseTheFirst) {
  CSmartTarget& mini = store.AddTarget({"Mini", TargetTypes::Prism});
  ASSERT_TRUE(store.SelectTarget(&mini, false));
  ASSERT_TRUE(store.SelectTargetOfType(TargetTypes::Reflectorless));
  EXPECT_EQ(instrument.State().m_targetType, TargetTypes::Reflectorless);
  ASSERT_TRUE(store.SelectTargetOfType(TargetTypes::Prism));
  EXPECT_EQ(Current(), "Mini");

  ASSERT_TRUE(store.SelectTargetOfType(TargetTypes::Reflectorless));
  // The last prism is remembered by its name. Once "Mini" is called "Renamed", the remembered name
  // matches nothing and the choice falls to the first prism, "My Prism".
  mini.m_strName = "Renamed";
  ASSERT_TRUE(store.SelectTargetOfType(TargetTypes::Prism));
  EXPECT_EQ(Current(), "My Prism");
  EXPECT_EQ(instrument.State().m_targetType, TargetTypes::Prism);
}

TEST_F(SmartTargets, RefusesAnUnsupportedTypeAndTheRemovalOfTheLastPrism) {
  surveyor.ExpectMessage("Long-range prism");
  EXPECT_FALSE(store.SelectTargetOfType(TargetTypes::LongRangePrism));
  // The type is refused before anything goes out, so the instrument keeps its set-up.
  EXPECT_EQ(instrument.Count("SetEdmType"), 0);
  // "My Reflectorless" is still in the list, so the refusal concerns the last target of the prism
  // type, not the last target of all.
  surveyor.ExpectMessage(TextId{1380});
  EXPECT_FALSE(store.RemoveTarget(*store.GetCurrent()));
  EXPECT_EQ(Current(), "My Prism");
}

TEST_F(SmartTargets, SendsOnlyWhatTheInstrumentKnows) {
  CSmartTarget& target = *store.GetCurrent();
  // The target asks for its identifier to be used, but the instrument has no such capability yet,
  // so the request must be left out without failing the call.
  target.m_bUseTargetId = true;
  ASSERT_TRUE(store.ApplyCurrentTarget());
  EXPECT_EQ(instrument.State().m_commands, QStringList{"SetEdmType"});

  // SetCaps adds to what the instrument can do already; the three calls together give the four
  // commands expected below.
  for (const InstCaps known : {InstCaps::TargetIds, InstCaps::PrismKinds, InstCaps::SplitVision})
    instrument.SetCaps(known);
  ASSERT_TRUE(store.ApplyCurrentTarget());
  // The command log runs on from the first call, whose single SetEdmType is skipped here.
  EXPECT_EQ(instrument.State().m_commands.mid(1),
            QStringList({"SetEdmType", "SetTargetID", "SetPrismType", "SetSplitVision"}));
  EXPECT_EQ(instrument.State().m_targetId, 4);
}

TEST_F(SmartTargets, ARefusedSettingIsForgivenOnlyForAPrism) {
  instrument.SetCaps(InstCaps::TargetIds);
  // The instrument claims to know target identifiers but turns them down, which is a different
  // case from lacking the capability.
  instrument.Change([](test::ScriptedState& state) { state.m_takesTargetIds = false; });
  EXPECT_FALSE(store.SelectTargetOfType(TargetTypes::Reflectorless));
  CSmartTarget& mini = store.AddTarget({"Mini", TargetTypes::Prism});
  EXPECT_TRUE(store.SelectTarget(&mini, false));
  // True from SelectTarget therefore doesn't prove that the instrument took the prism; this flag
  // records that its set-up is still owed.
  EXPECT_TRUE(mini.m_bApplyPending);
}

TEST_F(SmartTargets, FollowsTheInstrumentsOwnTargetType) {
  // Changes the type on the instrument's side without the store, which must pick it up when it
  // synchronises.
  instrument.Change([](test::ScriptedState& state) { state.m_targetType = TargetTypes::Reflectorless; });
  EXPECT_TRUE(store.SyncWithInstrument());
  EXPECT_EQ(Current(), "My Reflectorless");
  store.ReturnToPrismTarget();
  EXPECT_EQ(Current(), "My Prism");
}

TEST_F(SmartTargets, ReportsHowATargetHasChanged) {
  // A copy, so the edits below leave the store's target as the unchanged side of the comparison.
  CSmartTarget changed = *store.GetCurrent();
  changed.m_dVerticalOffset = 0.1;
  EXPECT_TRUE(changed.IsSameAs(*store.GetCurrent(), true));
  changed.m_dHeight = 2;
  // The message runs from the argument's height to that of the object asked: 0.000 in the store,
  // 2.000 in the copy. The offset of 0.1 still differs, but doesn't count.
  surveyor.ExpectMessage("from 0.000 to 2.000");
  EXPECT_FALSE(changed.IsSameAs(*store.GetCurrent(), true));
}

// A target height of "1,850" read as 1 m, an empty one as no height, and a prism constant of 1e308 mm was taken as it
// stood: every shot to the target was reduced with it. A target identifier of "1e1" read as 1, which a robotic
// instrument would lock on to, and a type of "0.5" as a prism. Such a target is not offered and is named; its section
// stays in the file for the surveyor to correct, and the values at the target page's limits are taken.
TEST(SmartTargetFile, ATargetWhoseLengthIsNoNumberATargetCanHaveIsNotOfferedAndIsNamed) {
  // Each of the first eight sections has one bad value among good ones, so a name missing from the
  // unreadable list points to the field at fault. Edge sits on the limits, while Deep's offset of
  // -99.5 is just past the -99 that Edge may have. The blanks around Edge's identifier must not
  // spoil the 8.
  const QByteArray file =
      "[Smart Target\\Comma]\r\nName=Comma\r\nHR=1,850\r\nType=0\r\n\r\n"
      "[Smart Target\\Empty]\r\nName=Empty\r\nHR=\r\nType=0\r\n\r\n"
      "[Smart Target\\Far]\r\nName=Far\r\nHR=1.5\r\nPrism Const.=1e308\r\nType=0\r\n\r\n"
      "[Smart Target\\Deep]\r\nName=Deep\r\nHR=1.5\r\nOffset=-99.5\r\nType=0\r\n\r\n"
      "[Smart Target\\Tenth]\r\nName=Tenth\r\nHR=1.5\r\nTarget ID=1e1\r\nType=0\r\n\r\n"
      "[Smart Target\\Half]\r\nName=Half\r\nHR=1.5\r\nType=0.5\r\n\r\n"
      "[Smart Target\\Kind]\r\nName=Kind\r\nHR=1.5\r\nType=0\r\nPrism Type=2x\r\n\r\n"
      "[Smart Target\\Word]\r\nName=Word\r\nHR=1.5\r\nType=0\r\nRMT=yes\r\n\r\n"
      "[Smart Target\\Edge]\r\nName=Edge\r\nHR=99\r\nPrism Const.=-1000\r\nOffset=-99\r\nType=0\r\nTarget ID= 8 "
      "\r\n\r\n";
  test::WriteFile("SmartTargets_V2.ini", file);
  {
    CSmartTargetStore store;
    store.Load();
    EXPECT_EQ(NamesOf(store), "Edge,My Reflectorless");
    EXPECT_EQ(store.GetCurrent()->m_dHeight, 99);
    EXPECT_EQ(store.GetCurrent()->m_dPrismConstant, -1000);
    EXPECT_EQ(store.GetCurrent()->m_nTargetId, 8);
    EXPECT_EQ(store.TakeUnreadableTargets(),
              (QStringList{"Comma", "Empty", "Far", "Deep", "Tenth", "Half", "Kind", "Word"}))
        << "in file order";
    // Taking the list empties it, so a second caller gets nothing.
    EXPECT_TRUE(store.TakeUnreadableTargets().isEmpty()) << "told once";
  }
  // Read after the store's scope has ended, so that anything it writes on the way out is covered
  // too.
  const QByteArray saved = test::ReadFile("SmartTargets_V2.ini");
  for (const char* kept : {"HR=1,850", "Prism Const.=1e308", "Offset=-99.5", "Target ID=1e1", "RMT=yes"})
    EXPECT_TRUE(saved.contains(kept)) << kept;
}

// A target made in the manager while the file of targets could not be written was gone at the next start, without a
// word, and shots to it were reduced with whatever the file still held.
TEST(SmartTargetManager, ATargetThatCannotBeSavedIsToldOfAsTheManagerCloses) {
  const test::ScriptedInstrument instrument;
  constexpr DialogId kManager{20712};
  constexpr DialogId kTargetDialog{20710};
  constexpr ControlId kNew{2956};
  constexpr ControlId kName{2955};
  // The same number as kNew, but in another dialog: New is clicked in the manager, the height is
  // typed in the target dialog.
  constexpr ControlId kHeight{2956};
  constexpr TextId kTargetsNotSaved{9861};
  for (const bool diskFull : {false, true}) {
    SCOPED_TRACE(diskFull ? "full disk" : "room on the disk");
    // Empties the file for each round; otherwise the "Pole 2" saved in the first round would still
    // be found in the second, where it must be missing.
    test::WriteFile("SmartTargets_V2.ini", "");
    JobBuilder job;
    job.GetCurrentSetup().Initialise();
    test::Surveyor surveyor;
    {
      // Filled only after the file and the set-up are ready, and declared before the manager so
      // that it outlives it: the disk is still full while the manager is destroyed, and has room
      // again before the next store loads.
      std::optional<test::FullDisk> full;
      if (diskFull) full.emplace(0);
      CSmartTargetManagerDialog manager(JobHandle::OpenJob());
      surveyor.Run(manager, [&] {
        surveyor.Expect(kTargetDialog, [&] {
          surveyor.Type(kName, "Pole 2");
          surveyor.Type(kHeight, "2.150");
          surveyor.Ok();
        });
        surveyor.Click(kNew);
        // Expected just before the manager closes, not when the target dialog is accepted.
        if (diskFull) surveyor.ExpectMessage(kTargetsNotSaved);
        // Cancelling the manager doesn't discard the new target: with room on the disk, the next
        // store finds it.
        surveyor.Cancel();
      });
      ASSERT_FALSE(surveyor.IsOpen(kManager));
    }
    CSmartTargetStore nextStart;
    nextStart.Load();
    EXPECT_EQ(nextStart.FindByName("Pole 2") != nullptr, !diskFull);
    if (!diskFull) EXPECT_EQ(nextStart.FindByName("Pole 2")->m_dHeight, 2.15);
  }
}

}  // namespace
}  // namespace corvane
