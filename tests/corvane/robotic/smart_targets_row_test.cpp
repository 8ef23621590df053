#include "corvane/robotic/ui/smart_targets_row.h"

#include "corvane/controls/row_screen.h"
#include "corvane/routines/ui/sets/both_ends.h"
#include "corvane/setup/current_setup.h"
#include "framework/settings/ini_file.h"
#include "framework/text/resource_strings.h"
#include "instruments/drivers/sokkia_robotic/sokkia_robotic_lines.h"
#include "support/instruments/event_listener.h"
#include "support/instruments/instrument_kit.h"
#include "support/instruments/scripted_instrument.h"
#include "support/program/job_builder.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr int kFirstTargetCommand = 7777;

class SmartTargetsRow : public testing::Test {
 protected:
  SmartTargetsRow() { job.GetCurrentSetup().Initialise(); }

  CSmartTargetStore& Store() { return job.GetCurrentSetup().GetTargetStore(); }

  /// The command of the target's entry in the row's menu, which follows its place in the list.
  ControlId CommandOf(const QString& name) {
    int index = 0;
    for (const CSmartTarget* target : Store().Targets()) {
      if (target->m_strName == name) break;
      ++index;
    }
    return ControlId{kFirstTargetCommand + index};
  }

  /// Opens a screen with the row, converts the field's height from the slant through the row's menu and agrees.
  DialogResult ConvertTheSlantHeight() {
    RowScreen screen({"Target"}, [&](CDataExchange& dx) { DDX_CompoundControl(dx, kRow, row); });
    return surveyor.Run(screen, [&] {
      surveyor.ExpectMenu(ControlId{778});
      surveyor.ExpectMessage(TextId{5375}, DialogResult::Yes);
      surveyor.Click({kRow, kRowMenuButton});
      surveyor.Ok();
    });
  }

  test::ScriptedInstrument instrument;
  test::Surveyor surveyor;
  JobBuilder job;
  CCompoundSmartTargetsCtrl row;
};

TEST_F(SmartTargetsRow, APickMakesTheTargetCurrentAndTheHeightIsItsOwn) {
  CSmartTarget& mini = Store().AddTarget({"Mini", TargetTypes::Prism});
  mini.m_dHeight = 2.0;
  RowScreen screen({"Target"}, [&](CDataExchange& dx) { DDX_CompoundControl(dx, kRow, row); });
  const DialogResult result = surveyor.Run(screen, [&] {
    surveyor.ExpectMenu(CommandOf("Mini"));
    surveyor.Click({kRow, kRowMenuButton});
    EXPECT_EQ(surveyor.Text(kRow), "2.000 m");
    surveyor.Type(kRow, "1.234");
    surveyor.Ok();
  });
  ASSERT_EQ(result, DialogResult::Ok);
  EXPECT_EQ(Store().GetCurrent(), &mini);
  EXPECT_NEAR(mini.m_dHeight, 1.234, 1e-9);
}

TEST_F(SmartTargetsRow, AChangedHeightTellsTheScreensThatShowTheTargetOnce) {
  CSmartTarget& current = *Store().GetCurrent();
  current.m_nType = TargetTypes::Reflectorless;
  // As the instrument's activation does, so that the screen that opens owes the instrument nothing.
  ASSERT_TRUE(Store().ApplyCurrentTarget());
  test::InstrumentEventListener listener;
  RowScreen screen({"Target"}, [&](CDataExchange& dx) { DDX_CompoundControl(dx, kRow, row); });
  surveyor.Run(screen, [&] {
    surveyor.Type(kRow, "1.234");
    EXPECT_TRUE(screen.UpdateData());
    EXPECT_TRUE(screen.UpdateData());  // unchanged
    surveyor.Type(kRow, "1.2345");     // within a millimetre
    surveyor.Ok();
  });
  QCoreApplication::processEvents();
  const std::pair targetChanged{static_cast<int>(InstrumentEvent::TargetChanged),
                                static_cast<int>(TargetTypes::Reflectorless)};
  EXPECT_THAT(listener.events, testing::ElementsAre(targetChanged));
  EXPECT_NEAR(current.m_dHeight, 1.2345, 1e-9);
}

TEST_F(SmartTargetsRow, ASlantHeightIsConvertedOnlyWhenTheSurveyorAgrees) {
  CSmartTarget& pole = Store().AddTarget({"Pole", TargetTypes::Prism});
  pole.m_dHeight = 0.5;
  ASSERT_TRUE(Store().SelectTarget(&pole, false));
  ASSERT_EQ(ConvertTheSlantHeight(), DialogResult::Ok);
  // The holder's radius of 0.091 m and its offset of 0.158 m: sqrt(0.25 - 0.008281) + 0.158.
  EXPECT_NEAR(pole.m_dHeight, 0.649649, 0.0005);
  EXPECT_THAT(job.Notes().join('\n').toStdString(), testing::HasSubstr("0.650"));
}

TEST_F(SmartTargetsRow, ACurrentTargetBeyondTheMenusTwelveStillHasItsSlantHeight) {
  constexpr int kTargets = 14;
  for (int n = static_cast<int>(Store().Targets().size()); n < kTargets - 1; ++n) {
    Store().AddTarget({QString("Prism %1").arg(n), TargetTypes::Prism});
  }
  CSmartTarget& pole = Store().AddTarget({"Pole", TargetTypes::Prism});
  pole.m_dHeight = 0.5;
  ASSERT_EQ(static_cast<int>(Store().Targets().size()), kTargets);
  ASSERT_TRUE(Store().SelectTarget(&pole, false));
  ASSERT_EQ(ConvertTheSlantHeight(), DialogResult::Ok);
  EXPECT_NEAR(pole.m_dHeight, 0.649649, 0.0005) << "sqrt(0.5² - 0.091²) + 0.158";
}

TEST_F(SmartTargetsRow, TheBacksightsTargetShowsItsOwnHeightAsTextWhetherPickedOrMadeCurrentElsewhere) {
  CSmartTarget& backsight = Store().AddTarget({"BS", TargetTypes::Prism});
  backsight.m_dHeight = 1.8;
  CSmartTarget& mini = Store().AddTarget({"Mini", TargetTypes::Prism});
  mini.m_dHeight = 2.0;
  ASSERT_TRUE(Store().SelectTarget(&mini, false));
  job.GetCurrentSetup().SetBacksightTarget("BS");
  const QString fixedHeight = LoadResourceString(TextId{5171}) + ": ";
  RowScreen screen({"Target"}, [&](CDataExchange& dx) { DDX_CompoundControl(dx, kRow, row); });
  surveyor.Run(screen, [&] {
    EXPECT_TRUE(surveyor.IsVisible({kRow, kRowEdit}));
    surveyor.ExpectMenu(CommandOf("BS"));
    surveyor.Click({kRow, kRowMenuButton});
    EXPECT_FALSE(surveyor.IsVisible({kRow, kRowEdit}));
    EXPECT_EQ(surveyor.Text({kRow, kRowLabel}), fixedHeight + "1.800 m") << "the backsight's height, not the last";

    // The target changed by another way (the instrument, another screen): the screen loads its rows again.
    ASSERT_TRUE(Store().SelectTarget(&mini, false));
    screen.UpdateData(false);
    EXPECT_TRUE(surveyor.IsVisible({kRow, kRowEdit}));
    EXPECT_EQ(surveyor.Text({kRow, kRowLabel}), LoadResourceString(TextId{5409}));
    ASSERT_TRUE(Store().SelectTarget(&backsight, false));
    screen.UpdateData(false);
    EXPECT_FALSE(surveyor.IsVisible({kRow, kRowEdit}));
    EXPECT_EQ(surveyor.Text({kRow, kRowLabel}), fixedHeight + "1.800 m");
    surveyor.Cancel();
  });
}

/// A robotic Sokkia on its wire, connected, with the reflectorless target current and the prism's entry of the row's
/// menu at hand.
class SmartTargetsRowOnARobot : public testing::Test {
 protected:
  SmartTargetsRowOnARobot() {
    iSetSurveyUnits(DistanceUnit::Metres);
    iSetAngleUnits(AngleUnit::Degrees);
    for (const char* command : {"*R\r\n", "*ST0\r\n", "Xa\r\n", "Xe\r\n", "*/PA 0,1,6.0000,6.0000,63,\r\n",
                                "*/PA 2,1,6.0000,6.0000,65,\r\n"}) {
      wire.On(command, kAck);
    }
    wire.On("*SJ000000,13,\r\n", kAck + "OK\r\n");
    wire.On(kAskPrism, kAck);
    wire.On(Framed("/C 2"), kAck);
    wire.On("A\r\n", "A,SRX,1.0,ABC,42,D5\r\n");
    wire.On("*ST1\r\n", "*ST1,5,80,245.2810,90.1530,6F\r\n");
    EXPECT_TRUE(test::Eventually([&] { return iSmartDetect(wire); })) << "the instrument never connected";

    job.GetCurrentSetup().Initialise();
    EXPECT_TRUE(Store().SelectTargetOfType(TargetTypes::Reflectorless));
    prism = Store().FindByName(Store().GetLastUsedName(TargetTypes::Prism));
    int index = 0;
    for (const CSmartTarget* target : Store().Targets()) {
      if (target == prism) break;
      ++index;
    }
    pickPrism = ControlId{kFirstTargetCommand + index};
  }

  static QByteArray Framed(const char* command) {
    return instruments::FrameRoboticCommand(command, true, true).toLatin1();
  }

  CSmartTargetStore& Store() { return job.GetCurrentSetup().GetTargetStore(); }

  /// Whether the prism was asked for while `during` ran.
  bool AsksForThePrism(const std::function<void()>& during) {
    wire.ClearReceived();
    during();
    return wire.Received().contains(kAskPrism);
  }

  const QByteArray kAck{"\x06"};
  const QByteArray kAskPrism = Framed("/C 0");
  const test::FastClock clock{20};
  test::WiredInstrument wire{brand::kSokkiaRobotic};
  JobBuilder job;
  CSmartTarget* prism = nullptr;
  ControlId pickPrism{};
  test::Surveyor surveyor;
};

// A prism whose set-up the instrument refused is still made current, its set-up pending: picked again from the row, it
// is sent again, where the pick was taken for done and the instrument went on measuring without a prism.
TEST_F(SmartTargetsRowOnARobot, APrismWhoseSetUpWasRefusedIsSentAgainWhenPickedAgain) {
  CCompoundSmartTargetsCtrl row;
  RowScreen screen({"Target"}, [&](CDataExchange& dx) { DDX_CompoundControl(dx, kRow, row); });
  const auto pick = [&] {
    return AsksForThePrism([&] {
      surveyor.ExpectMenu(pickPrism);
      surveyor.Click({kRow, kRowMenuButton});
    });
  };
  surveyor.Run(screen, [&] {
    wire.On(kAskPrism, "\x15");
    ASSERT_TRUE(pick()) << "the prism is asked for";
    ASSERT_EQ(Store().GetCurrent(), prism) << "a prism is made current even when refused";

    wire.On(kAskPrism, kAck);
    EXPECT_TRUE(pick()) << "refused before, the prism is asked for again";
    EXPECT_FALSE(pick()) << "taken, it is not sent again";
    surveyor.Cancel();
  });
}

// The measuring screen that opens next takes the target up as the row shows it, where it measured to the target that
// the instrument had before, without a prism, until the surveyor happened to pick the prism once more.
TEST_F(SmartTargetsRowOnARobot, AScreenThatOpensWithAPrismStillOwedToTheInstrumentSendsIt) {
  wire.On(kAskPrism, "\x15");
  ASSERT_TRUE(AsksForThePrism([&] { ASSERT_TRUE(Store().SelectTarget(prism, false)); }));
  ASSERT_EQ(Store().GetCurrent(), prism) << "a prism is made current even when refused";
  wire.On(kAskPrism, kAck);

  const auto openScreen = [&] {
    return AsksForThePrism([&] {
      CCompoundSmartTargetsCtrl row;
      RowScreen screen({"Target"}, [&](CDataExchange& dx) { DDX_CompoundControl(dx, kRow, row); });
      surveyor.Run(screen, [&] {
        EXPECT_EQ(surveyor.Text({kRow, kRowLabel}), LoadResourceString(TextId{5409}));
        surveyor.Cancel();
      });
    });
  };
  EXPECT_TRUE(openScreen()) << "the prism owed to the instrument is sent as the screen opens";
  EXPECT_FALSE(openScreen()) << "taken, it is not sent again by the next screen";
  EXPECT_EQ(Store().GetCurrent(), prism);
}

/// A long-range prism left current from a run with another instrument: this one does not measure to it, which its
/// activation tells the surveyor once.
class TargetTheRobotCannotMeasureTo : public SmartTargetsRowOnARobot {
 protected:
  TargetTheRobotCannotMeasureTo() {
    Store().AddTarget({"Far", TargetTypes::LongRangePrism});
    EXPECT_TRUE(Store().Save());
    {
      CIniFile file("SmartTargets_V2.ini");
      EXPECT_TRUE(file.Open());
      file.WriteString("CV CURRENT TARGETS", "Current FS", "Far");
      EXPECT_TRUE(file.Close());
    }
    job.GetCurrentSetup().Initialise();
    EXPECT_EQ(Store().GetCurrent()->m_strName, "Far");

    surveyor.ExpectMessage(TextId{2844});
    EXPECT_FALSE(Store().ApplyCurrentTarget()) << "as the instrument's activation does";
    EXPECT_EQ(surveyor.Messages().size(), 1);
    wire.ClearReceived();
  }

  void ExpectToldOnceAndLeftBe() {
    EXPECT_FALSE(wire.Received().contains("/C")) << "the distance meter was set up";
    EXPECT_EQ(surveyor.Messages().size(), 1) << "told once";
    EXPECT_EQ(Store().GetCurrent()->m_strName, "Far");
  }
};

// The screens that open next leave it be, where each of them told it again.
TEST_F(TargetTheRobotCannotMeasureTo, IsToldOfOnceNotAtEveryScreen) {
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    CCompoundSmartTargetsCtrl row;
    RowScreen screen({"Target"}, [&](CDataExchange& dx) { DDX_CompoundControl(dx, kRow, row); });
    surveyor.Run(screen, [&] { surveyor.Cancel(); });
  }
  ExpectToldOnceAndLeftBe();
}

// A screen that the surveyor leaves with the target it showed, as the move between the two ends of a shot from both
// ends, keeps it as it is, where its OK told the surveyor again that the instrument cannot measure to it.
TEST_F(TargetTheRobotCannotMeasureTo, IsKeptWithoutAWordByAScreenThatTakesItAsItStands) {
  constexpr ControlId kInstrumentHeight{2960};
  CShootFromBothEndsMove move(job.GetCurrentSetup());
  EXPECT_EQ(surveyor.Run(move,
                         [&] {
                           surveyor.Type(kInstrumentHeight, "1.6");
                           surveyor.Ok();
                         }),
            DialogResult::Ok);
  ExpectToldOnceAndLeftBe();
}

}  // namespace
}  // namespace corvane
