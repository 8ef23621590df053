/*
 * Runs the feature attribute screen as a user meets it, opened from the feature-code bar of a
 * point, against a small library written into the job folder. OnTheBar sets up the bar, plays the
 * test's script on the screen and returns the code's item, so a test acts inside the script and
 * checks the stored values after it. Some tests go on to store the values with a point and read
 * them back from the job. Messages and dialogs must be expected before the step that raises them.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "corvane/controls/row_screen.h"
#include "corvane/document/job_feature_records.h"
#include "corvane/document/job_point_store.h"
#include "corvane/editors/point_details.h"
#include "corvane/features/feature_library.h"
#include "corvane/features/job_features.h"
#include "corvane/features/parse_kdl.h"
#include "corvane/features/ui/feature_attributes_dialog.h"
#include "corvane/features/ui/feature_code_bar.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/results/result_lines.h"
#include "framework/ui/controls/list_ctrl.h"
#include "support/program/job_builder.h"
#include "support/still_camera.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using testing::ElementsAre;
using testing::Pair;

constexpr DialogId kAttributesLayout{21076};
constexpr ControlId kEditAttributes{5};
constexpr ControlId kListPlace{1472};
constexpr ControlId kSummary{539};
constexpr ControlId kCopyLast{3737};
constexpr ControlId kRequiredLegend{3738};

constexpr TextId kNotAWholeNumber{6493};
constexpr TextId kBelowMinimum{6486};
constexpr TextId kOutsideRange{2196};
constexpr TextId kNoText{4994};
constexpr TextId kNoListItem{2922};
constexpr TextId kValuesOfAnotherFeature{1615};
constexpr TextId kDiscardChanges{2042};

// The order of the attributes fixes the row numbers used throughout: Posts is row 0, Height 1,
// Owner 2, Built 3, At 4, Kind 5, Plan 6 and Picture 7. Cost is for the office and gets no value,
// which is why FENCE yields eight values from nine attributes. Owner and Kind are the required
// ones, so a script that ends in an accepted Ok must fill both.
constexpr char kLibrary[] = R"(<FeatureLibrary>
  <Features>
    <Feature code="FENCE" type="Line" layer="Boundaries" description="Fence">
      <Attribute name="Posts" kind="Integer" minimum="2" default="4"/>
      <Attribute name="Height" kind="Real" decimals="2" minimum="0.5" maximum="3" default="1.2"/>
      <Attribute name="Owner" kind="Text" entry="Required" maxLength="40"/>
      <Attribute name="Built" kind="Date" format="d" entry="AutoGenerate"/>
      <Attribute name="At" kind="Time" format="t"/>
      <Attribute name="Kind" kind="List" entry="Required"><Item>Wood</Item><Item>Wire</Item></Attribute>
      <Attribute name="Plan" kind="File"/>
      <Attribute name="Picture" kind="Photo"/>
      <Attribute name="Cost" kind="Real" entry="OfficeUseOnly"/>
    </Feature>
    <Feature code="TREE" type="Point">
      <Attribute name="Girth" kind="Real" decimals="1"/>
    </Feature>
  </Features>
</FeatureLibrary>)";

/// A field of the attribute form, by its place among the rows.
test::ControlPath Field(int row) {
  // The field of row n has the id 20000 + n inside the list, so Owner in row 2 is 20002.
  return {kListPlace, ControlId{20000 + row}};
}

class AttributesScreen : public testing::Test {
 protected:
  AttributesScreen() {
    QFile file(QFileInfo(m_job.GetJobFilePath()).dir().filePath("codes.kdl"));
    // A constructor returns no value, so GoogleTest's ASSERT macros cannot be used here and a
    // failure is just recorded.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kLibrary);
    // The library is loaded by name from the job folder next, so its text must be on disk by then.
    file.close();
    EXPECT_TRUE(m_job.FeatureRecords().LoadFeatureLibrary("codes.kdl"));
  }

  /// The attribute screen that the feature-code bar of point `pointName` opens for its one code, holding `values`,
  /// under the script; what the screen accepts lands in the code's item, which is returned.
  CFeatureCodeInfoItem OnTheBar(const QString& code, const QString& pointName, const CKdlAttributeBuffer& values,
                                const test::Surveyor::Script& script) {
    return OnTheBar(code, pointName, values, std::nullopt, script);
  }
  /// The same, with a message that the screen shows as it opens.
  CFeatureCodeInfoItem OnTheBar(const QString& code, const QString& pointName, const CKdlAttributeBuffer& values,
                                std::optional<TextId> onOpening, const test::Surveyor::Script& script) {
    // The typed code need not equal the defined one: "FENCE2" finds the definition of FENCE, and
    // the item below carries both names.
    const CKdlFeatureDefinition* feature = m_job.Features().Library()->FindFeatureDefinition(code);
    EXPECT_NE(feature, nullptr) << code.toStdString();
    CUserCodeAndLineworkCommandStringsPair pairs{{code, ""}};
    KdlFeatureCodeInfoList items{
        {.definedName = feature ? feature->code : code, .userCode = code, .attributes = values}};
    bool changed = false;
    // The screen's exchange function needs the bar and the bar needs the screen. The empty
    // optional breaks that circle: the function holds a reference to it and must not run before
    // emplace has filled it. Being declared first, the bar also outlives the screen.
    std::optional<CKdlFeatureControl> bar;
    RowScreen screen({""}, [&](CDataExchange& dx) { DDX_Dialog(dx, kRow, *bar); });
    bar.emplace(&m_job, pointName, /*existingPoint=*/false, &screen);
    // The bar works on these local lists, and the result is read from `items` once the screen has
    // closed, so they must stay in place until Run returns.
    bar->SetLists(pairs, changed, items);
    m_surveyor.Run(screen, [&] {
      bar->SelectCode(0);
      // The message comes up before the attribute screen is ready for the script, so it is
      // expected first, and both must be registered before the click.
      if (onOpening) m_surveyor.ExpectMessage(*onOpening);
      m_surveyor.Expect(kAttributesLayout, script);
      m_surveyor.Click({kRow, kEditAttributes});
      // The script has closed the attribute screen by now, so this Ok goes to the screen that
      // holds the bar.
      m_surveyor.Ok();
    });
    return items.front();
  }

  /// The attribute screen in front.
  CKdlFeatureAttributes& Shown() const { return dynamic_cast<CKdlFeatureAttributes&>(m_surveyor.Front()); }

  JobBuilder m_job;
  test::Surveyor m_surveyor;
};

TEST_F(AttributesScreen, EveryKindIsEnteredAndReadBackAfterReopening) {
  const CFeatureCodeInfoItem edited = OnTheBar("FENCE2", "7", {}, [&] {
    EXPECT_EQ(m_surveyor.Text(Field(0)), "4") << "defaults fill the empty form";
    // The default 1.2 is shown with the attribute's two decimals.
    EXPECT_EQ(m_surveyor.Text(Field(1)), "1.20");
    EXPECT_FALSE(m_surveyor.Text(Field(3)).isEmpty()) << "today's date is generated";
    EXPECT_TRUE(m_surveyor.IsVisible(kRequiredLegend));
    m_surveyor.Picture("feature_attributes");
    // Posts is optional, so it may be emptied although it has a default of 4 and a minimum of 2.
    m_surveyor.Type(Field(0), "");
    m_surveyor.Type(Field(2), QString::fromUtf8("J\u00f8rgensen \u4f50\u85e4"));
    m_surveyor.Type(Field(4), "10:15");
    m_surveyor.Choose(Field(5), "Wire");
    m_surveyor.Type(Field(6), "plan.pdf");
    m_surveyor.Type(Field(7), "IMG1");
    m_surveyor.Ok();
  });
  EXPECT_TRUE(m_job.Features().AttributesEdited());

  CNewKeyinPoint point(m_job, "7", {}, {0, 0, 0});
  CFeatureCodeInfoItem item{.definedName = "FENCE", .userCode = "FENCE2"};
  item.attributes = edited.attributes;
  point.m_attributes = {item};
  ASSERT_TRUE(JobPointStore(m_job).StorePoint(point));
  // Reopening makes the reads below come from the stored job and not from what is still in memory.
  m_job.Reopen();
  CKdlAttributeBuffer loaded;
  std::vector<std::pair<QString, QString>> texts;
  // The values are looked up by the typed code, and each text is paired with the name of its kind.
  EXPECT_EQ(m_job.FeatureRecords().LoadFeatureAttributesForDisplay("7", "FENCE2", loaded, &texts), 8);
  EXPECT_THAT(texts[0], Pair("", "Whole number")) << "an empty number keeps its place";
  EXPECT_THAT(texts[1], Pair("1.20", "Number"));
  EXPECT_THAT(texts[2], Pair(QString::fromUtf8("J\u00f8rgensen \u4f50\u85e4"), "Text"));
  EXPECT_THAT(texts[4], Pair("10:15", "Time"));
  EXPECT_THAT(texts[5], Pair("Wire", "List item"));
  EXPECT_THAT(texts[6], Pair("plan.pdf", "File"));
  // The name was typed as "IMG1"; the extension is added even though no such file was written, as
  // the photo is optional.
  EXPECT_THAT(texts[7], Pair("IMG1.JPG", "Photo"));

  ResultLines details(m_job.GetCurrentSetup().GetGroundValues());
  details.SetRecordPastResults(false);
  FillPointDetails(m_job, details, m_job.Point("7"));
  std::vector<std::pair<QString, QString>> shown;
  // Labels are trimmed so that the pairs below match whatever blanks surround them.
  for (const auto& line : details.GetCache()) shown.emplace_back(line.label.trimmed(), line.value);
  EXPECT_THAT(shown, testing::Contains(Pair("Owner:", QString::fromUtf8("J\u00f8rgensen \u4f50\u85e4"))));
  EXPECT_THAT(shown, testing::Contains(Pair("Height:", "1.20")));
}

TEST_F(AttributesScreen, RefusedValuesKeepTheScreenOpen) {
  const CFeatureCodeInfoItem edited = OnTheBar("FENCE", {}, {}, [&] {
    // Each Ok stops at the first refused row, so the faults are met from the top: Posts, Height,
    // Owner, then Kind. Every correction lets the next Ok get one step further until the last one
    // closes the screen.
    m_surveyor.Type(Field(0), "1x");
    m_surveyor.ExpectMessage(kNotAWholeNumber);
    m_surveyor.Ok();
    m_surveyor.Type(Field(0), "1");
    m_surveyor.ExpectMessage(kBelowMinimum);
    m_surveyor.Ok();
    m_surveyor.Type(Field(0), "2");
    // One hundredth above the maximum of 3; the limit itself is accepted a few lines on.
    m_surveyor.Type(Field(1), "3.01");
    m_surveyor.ExpectMessage(kOutsideRange);
    m_surveyor.Ok();
    m_surveyor.Type(Field(1), "3");
    m_surveyor.ExpectMessage(kNoText);
    m_surveyor.Ok();
    // A refusal moves the focus to the field at fault, which is Owner in row 2.
    EXPECT_TRUE(m_surveyor.HasFocus(Field(2)));
    m_surveyor.Type(Field(2), "Council");
    m_surveyor.ExpectMessage(kNoListItem);
    m_surveyor.Ok();
    m_surveyor.Choose(Field(5), "Wood");
    m_surveyor.Ok();
  });
  const std::vector<KdlAttributeValue>& values = edited.attributes.Values();
  ASSERT_EQ(values.size(), 8u) << "the office's attribute is not asked for";
  EXPECT_EQ(std::get<std::int32_t>(values[0].value), 2);
}

TEST_F(AttributesScreen, CancelAsksBeforeDroppingWhatWasEntered) {
  CKdlAttributeBuffer girth;
  girth.SetCode("TREE");
  girth.AddReal("Girth", 1.5, 1);
  const CFeatureCodeInfoItem kept = OnTheBar("TREE", {}, girth, [&] {
    // No point with TREE attributes has been stored in this job, so there is nothing to copy.
    EXPECT_FALSE(m_surveyor.IsVisible(kCopyLast));
    m_surveyor.Type(Field(0), "2.5");
    m_surveyor.ExpectMessage(kDiscardChanges, DialogResult::No);
    m_surveyor.Cancel();
    EXPECT_TRUE(m_surveyor.IsOpen(kAttributesLayout)) << "No keeps the screen";
    // An expectation serves one message, so the second Cancel needs its own, this time answered
    // with Yes.
    m_surveyor.ExpectMessage(kDiscardChanges, DialogResult::Yes);
    m_surveyor.Cancel();
  });
  EXPECT_EQ(kept.attributes, girth) << "a cancelled screen changes nothing";
}

TEST_F(AttributesScreen, UnchangedValuesClearTheEditedFlag) {
  CKdlAttributeBuffer girth;
  girth.SetCode("TREE");
  girth.AddReal("Girth", 1.5, 1);
  // The flag is raised beforehand so that finding it lowered afterwards shows that the screen did
  // it.
  m_job.Features().SetAttributesEdited(true);
  const CFeatureCodeInfoItem edited = OnTheBar("TREE", {}, girth, [&] {
    EXPECT_EQ(m_surveyor.Text(Field(0)), "1.5");
    // Girth, the one attribute of TREE, is not required, so the legend has nothing to explain.
    EXPECT_FALSE(m_surveyor.IsVisible(kRequiredLegend));
    m_surveyor.Ok();
  });
  EXPECT_FALSE(m_job.Features().AttributesEdited());
  EXPECT_EQ(edited.attributes, girth);
}

TEST_F(AttributesScreen, ValuesOfAnotherFeatureAreOnlyShown) {
  CKdlAttributeBuffer girth;
  girth.SetCode("TREE");
  girth.AddReal("Girth", 1.5, 1);
  // The values carry the code TREE while the bar asks for FENCE. The screen reports this as it
  // opens, shows a summary, and Ok hands the values back unaltered, without asking for the
  // required Owner and Kind.
  const CFeatureCodeInfoItem edited = OnTheBar("FENCE", {}, girth, kValuesOfAnotherFeature, [&] {
    const CKdlFeatureAttributes& screen = Shown();
    EXPECT_TRUE(m_surveyor.IsVisible(kSummary));
    EXPECT_FALSE(m_surveyor.IsVisible(kCopyLast));
    m_surveyor.Ok();
    // The screen object can still be read after Ok because the script runs inside the call that
    // opened it.
    EXPECT_TRUE(screen.IsMismatch());
  });
  EXPECT_EQ(edited.attributes, girth);
}

TEST_F(AttributesScreen, OnlyAPictureInTheJobFolderIsOpened) {
  constexpr TextId kNoPhotoToView{7706};
  constexpr TextId kPictureNotInFolder{5084};
  QFile notes(QFileInfo(m_job.GetJobFilePath()).dir().filePath("notes.txt"));
  ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
  notes.close();
  // The script ends in Cancel, so the returned item is of no interest.
  std::ignore = OnTheBar("FENCE", {}, {}, [&] {
    CKdlAttributesListCtrl& list = Shown().GetAttributeList();
    Window& photo = *list.GetField(7);
    // With the photo field empty the command has its own message, distinct from the one for an
    // unsuitable name.
    m_surveyor.ExpectMessage(kNoPhotoToView);
    list.OnRowCommand(photo, AttributeRowCommand::ViewPhoto);
    // The three names fail for different reasons but get one message: a path that leaves the
    // folder, an existing file that is not a picture, and a picture name without a file.
    for (const char* name : {"../codes.kdl", "notes.txt", "missing.jpg"}) {
      photo.SetWindowText(QString::fromLatin1(name));
      m_surveyor.ExpectMessage(kPictureNotInFolder);
      list.OnRowCommand(photo, AttributeRowCommand::ViewPhoto);
    }
    // The names put into the photo field count as changes, so Cancel asks first.
    m_surveyor.ExpectMessage(kDiscardChanges, DialogResult::Yes);
    m_surveyor.Cancel();
  });
}

TEST_F(AttributesScreen, APhotoIsTakenWithTheCameraAndNamedAfterThePoint) {
  const test::ControlPath takePicture{kListPlace, ControlId{160}};
  const QDir folder = QFileInfo(m_job.GetJobFilePath()).dir();
  // The expected name is the job's base name, an underscore and the point name, so for point 7 it
  // ends in "_7.jpg".
  const QString picture = QFileInfo(m_job.GetJobFilePath()).completeBaseName() + "_7.jpg";
  const CFeatureCodeInfoItem edited = OnTheBar("FENCE", "7", {}, [&] {
    {
      // The inner block ends the life of this camera before the working one below is created.
      const test::StillCamera none(platform::CameraResult::NoCamera);
      m_surveyor.ExpectMessage(TextId{7559});
      m_surveyor.Click(takePicture);
      EXPECT_EQ(m_surveyor.Text(Field(7)), "") << "nothing taken, nothing named";
    }
    const test::StillCamera camera;
    m_surveyor.Click(takePicture);
    EXPECT_EQ(m_surveyor.Text(Field(7)), picture);
    EXPECT_TRUE(folder.exists(picture));
    // The screen is pictured in a narrow and a wide size, with the suffix keeping the two pictures
    // apart.
    for (const auto& [size, suffix] : {std::pair{QSize(480, 560), "_small"}, std::pair{QSize(900, 700), ""}}) {
      m_surveyor.Resize(size);
      m_surveyor.Picture(QString("feature_attributes_photo") + suffix);
    }
    // The photo row's buttons: view, choose a picture, take one.
    CKdlAttributesListCtrl& list = Shown().GetAttributeList();
    // A command's number is also the id of its button. The position is mapped to the list because
    // a widget's own x counts from its direct parent, and the buttons need not share one.
    const auto left = [&](AttributeRowCommand command) {
      return list.GetDlgItem(ControlId{static_cast<int>(command)})->Widget().mapTo(&list.Widget(), QPoint()).x();
    };
    EXPECT_LT(left(AttributeRowCommand::ViewPhoto), left(AttributeRowCommand::ChoosePicture));
    EXPECT_LT(left(AttributeRowCommand::ChoosePicture), left(AttributeRowCommand::TakePicture));
    // Owner and Kind are required, and without them the Ok below would be refused.
    m_surveyor.Type(Field(2), "Council");
    m_surveyor.Choose(Field(5), "Wood");
    m_surveyor.Ok();
  });
  const CKdlAttributeBuffer& values = edited.attributes;
  CNewKeyinPoint point(m_job, "7", {}, {0, 0, 0});
  point.m_attributes = {CFeatureCodeInfoItem{.definedName = "FENCE", .userCode = "FENCE", .attributes = values}};
  ASSERT_TRUE(JobPointStore(m_job).StorePoint(point));
  std::vector<std::pair<QString, QString>> texts;
  CKdlAttributeBuffer loaded;
  ASSERT_EQ(m_job.FeatureRecords().LoadFeatureAttributesForDisplay("7", "FENCE", loaded, &texts), 8);
  // The camera's file name already has its extension and is stored as it stands.
  EXPECT_THAT(texts[7], Pair(picture, "Photo"));
}

TEST_F(AttributesScreen, CopyLastTakesTheValuesStoredLastForTheCode) {
  // Two points are stored with TREE, first 0.9 and then 1.7, each named after its value. The order
  // matters, since the copy must bring back the later one.
  for (const double value : {0.9, 1.7}) {
    CNewKeyinPoint point(m_job, QString::number(value), {}, {0, 0, 0});
    CFeatureCodeInfoItem item{.definedName = "TREE", .userCode = "TREE"};
    item.attributes.SetCode("TREE");
    item.attributes.AddReal("Girth", value, 1);
    point.m_attributes = {item};
    ASSERT_TRUE(JobPointStore(m_job).StorePoint(point));
  }
  const CFeatureCodeInfoItem edited = OnTheBar("TREE", {}, {}, [&] {
    // Girth has no default, so the field starts empty and the 1.7 below can only come from the
    // copy.
    EXPECT_EQ(m_surveyor.Text(Field(0)), "");
    m_surveyor.Click(kCopyLast);
    EXPECT_EQ(m_surveyor.Text(Field(0)), "1.7");
    m_surveyor.Ok();
  });
  ASSERT_EQ(edited.attributes.Values().size(), 1U);
}

}  // namespace
}  // namespace corvane
