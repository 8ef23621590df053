/*
 * Checks the prompt that asks for a new point's details, both opened directly and reached through
 * the map screen and the job's point store. The flags in m_prompts choose the rows; a test sets
 * them, registers a script for the prompt and then asks for the details. OK carries the rows'
 * contents into the point, or into the current target for its height, while Cancel makes the call
 * return false. Settings and the current code text are shared by the whole program, so tests that
 * change them put them back at their end.
 */
#include "corvane/routines/ui/traverse_sideshot_prompt.h"

#include <gtest/gtest-spi.h>

#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "corvane/document/job_feature_records.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_screens.h"
#include "corvane/features/job_features.h"
#include "corvane/features/ui/description_rows.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/builders/new_trss_point.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/map/remembered_map_mode.h"
#include "corvane/map/ui/map_commands.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr DialogId kPrompt{1858};
constexpr TextId kTitle{2779};
constexpr ControlId kName{538};
constexpr ControlId kDescription{456};
constexpr ControlId kTarget{2953};
constexpr DialogId kMeasuredPointExists{2150};
constexpr ControlId kCloseLoop{2697};
constexpr ControlId kPictures{1473};
constexpr ControlId kAttributes{3741};
constexpr ControlId kFirstRecentCode{3728};
constexpr ControlId kAttach{3831};
constexpr ControlId kPictureList{3358};
constexpr DialogId kFileDialog{15000};
constexpr ControlId kFileName{15003};
constexpr TextId kDropNewPictures{5117};

class TraverseSideshotPrompt : public testing::Test {
 protected:
  // An id without a layer gives an empty name, so a layer that was not made shows up as a failed
  // comparison and not as a null pointer being followed.
  QString LayerName(const CDbId& id) const {
    const CLayerRecord* layer = job.GetLayerDatabase().FindLayerById(id);
    return layer ? layer->GetName() : QString();
  }

  JobBuilder job;
  test::Surveyor surveyor;
};

TEST_F(TraverseSideshotPrompt, WithNoRowsItIsConfirmedUnseen) {
  CNewTrssPoint shot(job, "7");
  shot.m_prompts = {};
  // No script is registered before this call: with every row off, the prompt has nothing to ask
  // and answers true without a window.
  EXPECT_TRUE(AskForShotDetails(shot, kTitle));
  shot.m_prompts.name = true;
  surveyor.Expect(DialogId{1858}, [&] {
    EXPECT_TRUE(surveyor.IsVisible(kName));
    EXPECT_FALSE(surveyor.IsVisible(kDescription));
    surveyor.Type(kName, "8");
    surveyor.Ok();
  });
  EXPECT_TRUE(AskForShotDetails(shot, kTitle));
  EXPECT_EQ(shot.m_name, "8");
}

// A caller may give the name row the menu of a row that names an existing point, with its list of the job's points.
TEST_F(TraverseSideshotPrompt, TheNameRowMayOfferTheMenuOfAnExistingPoint) {
  constexpr ControlId kPointFromList{33179};
  job.AddPoint("1", {5000, 2000, 100});
  for (const bool alternative : {false, true}) {
    SCOPED_TRACE(alternative);
    // The dialog is made directly because the choice of menu is a member of the dialog and not of
    // the point.
    CTraverseSideshotPrompt prompt(job, "7");
    prompt.m_prompts.name = true;
    prompt.m_alternativeNameMenu = alternative;
    surveyor.Expect(DialogId{1858}, [&] {
      surveyor.ExpectMenu(kPointFromList);
      if (alternative) {
        surveyor.Click({kName, kRowMenuButton});
      } else {
        // The surveyor reports a missing menu entry as a test failure, and this macro turns that
        // failure into the expected outcome. The number in the text is that of kPointFromList and
        // has to follow it.
        EXPECT_NONFATAL_FAILURE(surveyor.Click({kName, kRowMenuButton}), "does not offer command 33179");
      }
      surveyor.Cancel();
    });
    EXPECT_EQ(prompt.DoModal(), DialogResult::Cancel);
  }
}

TEST_F(TraverseSideshotPrompt, PicturesTakenHereGoToThePointOrAreDroppedWithTheirFilesOnCancel) {
  const QString folder = QFileInfo(job.GetJobFilePath()).absolutePath();
  const QString camera = test::WriteFile("Camera/IMG_0001.jpg", "jpeg");
  const auto attach = [&] {
    // The click below opens the file dialog, so its script has to be registered first.
    surveyor.Expect(kFileDialog, [&] {
      // The path is given relative to the job's folder, which is also where the attached copy is
      // looked for further down.
      surveyor.Type(kFileName, QDir(folder).relativeFilePath(camera));
      surveyor.Ok();
    });
    surveyor.Click({kPictures, kAttach});
  };
  CNewTrssPoint shot(job, "7");
  shot.m_prompts = {.name = true, .picture = true};
  surveyor.Expect(DialogId{1858}, [&] {
    EXPECT_TRUE(surveyor.IsVisible(kPictures));
    surveyor.Type(kName, "7A");
    // The source reads the name row as it stands: "7A" has been typed but not yet confirmed with
    // OK. It is tested for being set before it is called.
    ASSERT_TRUE(shot.m_pictures.m_pointNameSource);
    EXPECT_EQ(shot.m_pictures.m_pointNameSource(), "7A") << "a new picture is named after the name as typed";
    attach();
    EXPECT_EQ(surveyor.Entries({kPictures, kPictureList}), QStringList{"IMG_0001"});
    for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
      surveyor.Resize(size);
      surveyor.Picture(QString("point_prompt_pictures_%1").arg(size.width()));
      EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty()) << "the picture's name is read whole";
    }
    surveyor.Ok();
  });
  ASSERT_TRUE(AskForShotDetails(shot, TextId{2779}));
  EXPECT_EQ(shot.m_name, "7A");
  EXPECT_TRUE(shot.m_pictures.HasNewPictures());
  // The source depends on the open prompt, so it must be cleared before the point is used without
  // one.
  EXPECT_FALSE(shot.m_pictures.m_pointNameSource) << "the prompt is gone once it has answered";

  const QString copy = QDir(folder).filePath("IMG_0001.jpg");
  // The accepted picture left its copy in the job's folder. Removing it proves that it was there,
  // and makes the later checks of the same file name speak of the picture attached to the second
  // point.
  ASSERT_TRUE(QFile::remove(copy));
  CNewTrssPoint dropped(job, "8");
  dropped.m_prompts = {.picture = true};
  surveyor.Expect(DialogId{1858}, [&] {
    EXPECT_EQ(surveyor.Title(), "New Point 8") << "without its name row the prompt names the point in its caption";
    attach();
    // Each cancel with a new picture raises the question again. No returns to the prompt with the
    // file kept; Yes closes it, deletes the copy and empties the point's list of new pictures.
    surveyor.ExpectMessage(kDropNewPictures, DialogResult::No);
    surveyor.Cancel();
    EXPECT_TRUE(QFile::exists(copy)) << "No keeps the prompt open";
    surveyor.ExpectMessage(kDropNewPictures, DialogResult::Yes);
    surveyor.Cancel();
  });
  EXPECT_FALSE(AskForShotDetails(dropped, TextId{2779}));
  EXPECT_FALSE(QFile::exists(copy));
  EXPECT_FALSE(dropped.m_pictures.HasNewPictures());
}

TEST_F(TraverseSideshotPrompt, ALayerThatIsNamedIsMade) {
  // Both passes work on the same job, so the first has to make the layer and the second finds it
  // there already. Either way the point must end with the id of a layer called "Fence".
  for (const auto& [typed, stored] : {std::pair{"Fence", "Fence"}, std::pair{"Fence", "Fence"}}) {
    CNewTrssPoint shot(job, "7");
    shot.m_prompts = {.description = true, .layer = true};
    surveyor.Expect(DialogId{1858}, [&] {
      surveyor.Type(kDescription, "Post");
      // The message carries the address of a QString, so the text is put into a local one that
      // lives until the call returns.
      const QString layer = typed;
      std::ignore = surveyor.Front().SendMessage(MessageId{0x800D}, Param(0), &layer);
      surveyor.Picture("point_prompt");
      surveyor.Ok();
    });
    ASSERT_TRUE(AskForShotDetails(shot, kTitle));
    EXPECT_EQ(shot.m_description, "Post");
    EXPECT_EQ(LayerName(shot.m_layerId), stored);
  }
}

TEST_F(TraverseSideshotPrompt, TheCodeRowStartsWithTheCodeTypedAndGivesThePointItsCodes) {
  // The library is written beside the job file because it is loaded below by its bare file name.
  QFile file(QFileInfo(job.GetJobFilePath()).dir().filePath("codes.kdl"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(R"(<FeatureLibrary><Features><Feature code="FENCE" type="Line"/><Feature code="TREE" type="Point"/>)"
             R"(</Features></FeatureLibrary>)");
  // Closing writes out what is still buffered, so that the loader reads a complete file.
  file.close();
  ASSERT_TRUE(job.FeatureRecords().LoadFeatureLibrary("codes.kdl"));
  // The first recent code is what the click on kFirstRecentCode adds, so FENCE has to stand first.
  job.Features().RecentCodes().latest = {"FENCE", "TREE", ""};
  GetSettings().m_features.useKdlInsteadOfDesc = true;

  for (const bool shown : {true, false}) {
    // With the row shown, the point starts with TREE from this text and the click adds FENCE,
    // which gives TREE, FENCE in that order. With the row hidden, the same text must give the
    // point no code at all.
    CurrentFeatureCodeText() = "TREE";
    CNewTrssPoint shot(job, "7");
    shot.m_prompts = {.name = true, .attributes = shown};
    surveyor.Expect(DialogId{1858}, [&] {
      EXPECT_EQ(surveyor.IsVisible(kAttributes), shown);
      if (shown) {
        surveyor.Click({kAttributes, kFirstRecentCode});
        surveyor.Picture("point_prompt_codes");
      }
      surveyor.Ok();
    });
    ASSERT_TRUE(AskForShotDetails(shot, TextId{2779}));
    QStringList codes;
    for (const CFeatureCodeInfoItem& item : shot.m_attributes) codes << item.userCode;
    EXPECT_EQ(codes, shown ? QStringList({"TREE", "FENCE"}) : QStringList()) << shown;
  }
  CurrentFeatureCodeText().clear();
  GetSettings().m_features.useKdlInsteadOfDesc = false;
}

TEST_F(TraverseSideshotPrompt, TheLayerThatTheLibraryGivesACodeIsChosen) {
  QFile file(QFileInfo(job.GetJobFilePath()).dir().filePath("codes.kdl"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(R"(<FeatureLibrary><Features><Feature code="FENCE" type="Line" layer="Boundaries"/>)"
             R"(</Features></FeatureLibrary>)");
  file.close();
  ASSERT_TRUE(job.FeatureRecords().LoadFeatureLibrary("codes.kdl"));
  job.Features().RecentCodes().latest = {"FENCE", "", ""};
  GetSettings().m_features.useKdlInsteadOfDesc = true;

  CNewTrssPoint shot(job, "7");
  // Nothing is typed into the layer row. The click on FENCE has to bring in "Boundaries" from the
  // library, and OK then makes that layer and gives the point its id.
  shot.m_prompts = {.layer = true, .attributes = true};
  surveyor.Expect(DialogId{1858}, [&] {
    surveyor.Click({kAttributes, kFirstRecentCode});
    surveyor.Ok();
  });
  ASSERT_TRUE(AskForShotDetails(shot, TextId{2779}));
  EXPECT_EQ(LayerName(shot.m_layerId), "Boundaries") << "made, as no layer had the name";
  GetSettings().m_features.useKdlInsteadOfDesc = false;
}

TEST_F(TraverseSideshotPrompt, TheTargetsAreManagedFromTheTargetRowOnlyWhereTheCallerAllowsIt) {
  job.GetCurrentSetup().Initialise();
  constexpr ControlId kManageTargets{777};
  constexpr DialogId kTargetManager{20712};
  // Runs inside an open prompt, from the map and from a shot alike. It types a height of 1.65 and
  // then tries the target row's menu: where managing is allowed the target manager opens and is
  // cancelled, otherwise the missing entry is the expected failure.
  const auto changeTarget = [&](bool allowed) {
    EXPECT_FALSE(surveyor.IsVisible(kName));
    surveyor.Type(kTarget, "1.65");
    if (allowed) {
      surveyor.Expect(kTargetManager, [&] { surveyor.Cancel(); });
      surveyor.ExpectMenu(kManageTargets);
      surveyor.Click({kTarget, kRowMenuButton});
      surveyor.Picture("point_prompt_target");
    } else {
      surveyor.ExpectMenu(kManageTargets);
      EXPECT_NONFATAL_FAILURE(surveyor.Click({kTarget, kRowMenuButton}), "does not offer command 777");
    }
    surveyor.Ok();
  };

  // The map's survey tool bar sets up the target, and may manage the targets. The map screen remembers for the run
  // whether it was left in survey mode; here it opens without, so that switching it on shows its tip.
  RememberedMapSurveyMode() = false;
  constexpr ControlId kMapCommand{101};
  constexpr DialogId kMapScreen{146};
  constexpr ControlId kSurveyMode{3819};
  constexpr TextId kAboutMapScreen{6970};
  constexpr TextId kAboutSurveyMode{6971};
  const test::ControlPath kSetUpTarget{ControlId{536}, ControlId{33263}};
  CommandTable commands;
  RegisterMapCommands(commands);
  surveyor.ExpectMessage(kAboutMapScreen);
  surveyor.Expect(kMapScreen, [&] {
    // The tip comes up when the box is checked, so it is announced just before that and not
    // together with the map screen's own tip.
    surveyor.ExpectMessage(kAboutSurveyMode);
    surveyor.Check(kSurveyMode);
    surveyor.Expect(kPrompt, [&] { changeTarget(true); });
    surveyor.Click(kSetUpTarget);
    surveyor.CloseWindow();
  });
  commands.Run(kMapCommand);
  EXPECT_DOUBLE_EQ(job.GetCurrentSetup().GetCurrentTarget()->m_dHeight, 1.65);

  // A shot's point prompt asks only for the target, which it does not manage.
  job.GetCurrentSetup().GetCurrentTarget()->m_dHeight = 1.5;
  CNewTrssPoint shot(job, "7");
  shot.m_prompts = {.target = true};
  surveyor.Expect(kPrompt, [&] { changeTarget(false); });
  ASSERT_TRUE(AskForShotDetails(shot, kTitle));
  EXPECT_DOUBLE_EQ(job.GetCurrentSetup().GetCurrentTarget()->m_dHeight, 1.65);
}

/// The frame's way of asking for a levelled point's details.
struct LevelScreens : JobScreens {
  bool AskForLevelShotDetails(CNewLevelShotPoint& point, TextId title) override {
    // The qualified name is needed: without it the call would find this member itself and recurse
    // without end.
    return corvane::AskForLevelShotDetails(point, title);
  }
};

TEST_F(TraverseSideshotPrompt, ALevelledPointIsNamedWithoutATargetAndMayCloseTheLoop) {
  LevelScreens screens;
  // The point store reaches the prompt through the job's screens. They are a local object, which
  // goes before the fixture's job does, so the pointer is taken back at the end of the test.
  job.SetScreens(&screens);
  // The exchange switches to levelling and hands back the previous mode, which is restored at the
  // end.
  const OperatingMode surveyMode = std::exchange(GetSettings().m_general.operatingMode, OperatingMode::Levelling);
  job.AddPoint("BM1", {5000, 2000, 100});

  CNewLevelShotPoint level(job, "BM2", "Peg", 99.5);
  // The target row is asked for here but must stay hidden, since a levelled point has no target.
  level.m_prompts = {.name = true, .target = true};
  level.m_existingPointOption = true;
  surveyor.Expect(DialogId{1858}, [&] {
    EXPECT_EQ(surveyor.Title(), "New Point");
    EXPECT_TRUE(surveyor.IsVisible(kName));
    EXPECT_FALSE(surveyor.IsVisible(kTarget));
    surveyor.Ok();
  });
  ASSERT_TRUE(JobPointStore(job).PromptForPointData(level));
  EXPECT_EQ(level.m_pointKind, ExistingPointAction::UseNewName) << "a free name makes a new point";
  EXPECT_EQ(level.m_name, "BM2");

  surveyor.Expect(DialogId{1858}, [&] {
    surveyor.Type(kName, "BM1");
    // The question about the existing name comes up during OK, so its script is registered inside
    // the prompt's script and before that click.
    surveyor.Expect(kMeasuredPointExists, [&] { surveyor.Click(kCloseLoop); });
    surveyor.Ok();
  });
  ASSERT_TRUE(JobPointStore(job).PromptForPointData(level));
  EXPECT_EQ(level.m_pointKind, ExistingPointAction::CloseLevelLoop);
  EXPECT_EQ(level.m_name, "BM1");
  // The point takes the name BM1 but keeps its measured level of 99.5; the 100 of the existing BM1
  // does not replace it.
  EXPECT_EQ(level.m_reducedLevel, 99.5);

  // Clears the outcome of the loop closure, so that the checks after the cancel see None and an
  // unset level unless the cancelled prompt wrote something.
  level.SetDefaults();
  level.m_name = "BM3";
  surveyor.Expect(DialogId{1858}, [&] {
    surveyor.Type(kName, "BM4");
    surveyor.Cancel();
  });
  EXPECT_FALSE(JobPointStore(job).PromptForPointData(level));
  EXPECT_EQ(level.m_name, "BM3") << "a cancelled prompt changes nothing";
  EXPECT_EQ(level.m_pointKind, ExistingPointAction::None);
  EXPECT_EQ(level.m_reducedLevel, kUnset);
  job.SetScreens(nullptr);
  GetSettings().m_general.operatingMode = surveyMode;
}

}  // namespace
}  // namespace corvane
