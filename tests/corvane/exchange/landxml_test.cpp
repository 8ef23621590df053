/*
 * Checks how export and import choices become LandXML writer and reader options, then walks the
 * import wizard through its two pages. The first two tests call the option makers directly on a
 * job and compare the fields that come back. The wizard test runs the registered import command
 * and answers its dialogs from nested handlers. Its state is shared by reference: the job whose
 * layer is removed midway, and the choices copied out for the checks after the command.
 */
#include "corvane/document/job_layers.h"
#include "corvane/exchange/landxml_options.h"
#include "corvane/exchange/ui/exchange_commands.h"
#include "corvane/exchange/ui/landxml_import_wizard.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/layer_database.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr ControlId kImport{32851};
constexpr DialogId kChooser{21381};
constexpr DialogId kFileChooser{15000};
constexpr DialogId kLayersPage{20543};
constexpr ControlId kMethods{3983};
constexpr ControlId kChooseFile{3984};
constexpr ControlId kFileName{15003};
constexpr ControlId kOneLayer{2490};
// Both wizard pages answer to this id, so a check on it means the layer of whichever page is
// showing.
constexpr ControlId kLayer{1467};
constexpr ControlId kReadSection{2487};
constexpr ControlId kSectionOnOwnLayer{2488};
constexpr ControlId kNameAttribute{2489};

TEST(LandXmlOptions, TellTheWriterItsUnitAndFilterOnlyWhenAsked) {
  JobBuilder job;
  const CDbId kerbs = JobLayers(job).AddLayer("Kerbs");
  const struct {
    DistanceUnit unit;
    int code;
  } units[] = {{DistanceUnit::Metres, 0}, {DistanceUnit::UsSurveyFeet, 1}, {DistanceUnit::InternationalFeet, 2}};
  for (const auto& [unit, code] : units) {
    EXPECT_EQ(MakeLandXmlWriterOptions(job, {}, unit).unit, code) << code;
  }
  // A layer that stays chosen while the filter is off filters nothing.
  const LandXmlWriterOptions all = MakeLandXmlWriterOptions(job, {.onlyOneLayer = false, .layerId = kerbs}, {});
  EXPECT_FALSE(all.layerFilter);
  EXPECT_TRUE(all.layer.isEmpty());
  EXPECT_EQ(all.descriptionAttribute, "desc");
  // The same layer id as above, now with the filter on: only then is it turned into the layer's
  // name.
  const LandXmlWriterOptions filtered = MakeLandXmlWriterOptions(
      job, {.onlyOneLayer = true, .layerId = kerbs, .description = XmlDescriptionAttribute::Code}, {});
  EXPECT_TRUE(filtered.layerFilter);
  EXPECT_EQ(filtered.layer, "Kerbs");
  EXPECT_EQ(filtered.descriptionAttribute, "code");
}

TEST(LandXmlOptions, TellTheReaderWhichSectionsAndAttributesToRead) {
  JobBuilder job;
  const LandXmlReaderOptions plain = MakeLandXmlReaderOptions(job, {});
  EXPECT_FALSE(plain.allPointsOnOneLayer);
  // True means skipped. By default the first two sections are read; index 1 follows readSection,
  // which is why clearing that choice below turns it true.
  EXPECT_EQ(plain.skipSections, (std::array<bool, 5>{false, false, true, true, true}));
  EXPECT_EQ(plain.nameAttribute, "name");
  EXPECT_EQ(plain.descriptionAttribute, "desc");

  const LandXmlReaderOptions chosen = MakeLandXmlReaderOptions(job, {.pointLayerId = JobLayers(job).AddLayer("Pegs"),
                                                                     .allPointsOnOneLayer = true,
                                                                     .readSection = false,
                                                                     .sectionOnOwnLayer = true,
                                                                     .sectionLayerId = JobLayers(job).AddLayer("Lines"),
                                                                     .name = XmlNameAttribute::Description});
  EXPECT_EQ(chosen.pointLayer, "Pegs");
  EXPECT_TRUE(chosen.skipSections[1]);
  EXPECT_EQ(chosen.sectionLayer, "Lines");
  EXPECT_EQ(chosen.nameAttribute, "desc");
  EXPECT_TRUE(IsXmlDomAvailable());
}

TEST(LandXmlImportWizard, EnablesTheLayersAsChosenAndGoesBackForALayerThatIsGone) {
  JobBuilder job;
  const CDbId survey = JobLayers(job).AddLayer("Survey");
  test::Surveyor surveyor;
  const QString file = test::WriteFile("site.xml", "<LandXML/>");
  CommandTable commands;
  RegisterExchangeCommands(commands);
  XmlImportChoices choices;
  // Looks the wizard up anew at each call. The cast to a reference throws if another dialog is in
  // front, rather than yielding null.
  const auto wizard = [&]() -> CXMLImportWizard& { return dynamic_cast<CXMLImportWizard&>(surveyor.Front()); };
  // Handlers are set before the action that opens their dialog: this one prepares the file chooser
  // and the layers page, and only then clicks the button that leads to them.
  surveyor.Expect(kChooser, [&] {
    surveyor.Choose(kMethods, "LandXML file (*.xml)");
    surveyor.Expect(kFileChooser, [&] {
      surveyor.Type(kFileName, file);
      surveyor.Ok();
    });
    surveyor.Expect(kLayersPage, [&] {
      EXPECT_FALSE(surveyor.IsEnabled(kLayer));  // the file's layers, at first
      surveyor.Click(kOneLayer);
      EXPECT_TRUE(surveyor.IsEnabled(kLayer));
      surveyor.Choose({kLayer, CCompoundLayerControl::kLayerCombo}, "Survey");
      surveyor.Picture("landxml_import_layers");
      surveyor.Next();
      EXPECT_TRUE(surveyor.IsChecked(kReadSection));
      EXPECT_FALSE(surveyor.IsEnabled(kLayer));
      surveyor.Check(kSectionOnOwnLayer);
      EXPECT_TRUE(surveyor.IsEnabled(kLayer));
      // Turning the section off disables the layer too, although its own-layer box was ticked just
      // before.
      surveyor.Check(kReadSection, false);
      EXPECT_FALSE(surveyor.IsEnabled(kSectionOnOwnLayer));
      EXPECT_FALSE(surveyor.IsEnabled(kLayer));
      surveyor.Choose(kNameAttribute, "desc");
      surveyor.Picture("landxml_import_contents");

      EXPECT_EQ(wizard().GetChoices().pointLayerId, survey);
      EXPECT_TRUE(wizard().GetChoices().allPointsOnOneLayer);
      // The wizard still holds this layer's id, so Finish meets a choice that was valid when made.
      ASSERT_TRUE(job.GetLayerDatabase().RemoveLayer(survey));
      surveyor.ExpectMessage(TextId{3629});
      surveyor.Finish();
      EXPECT_TRUE(surveyor.IsVisible(kOneLayer));  // back on the first page
      // Copied while the wizard is still open; the refused Finish left it so, and Cancel then ends
      // it.
      choices = wizard().GetChoices();
      surveyor.Cancel();
    });
    surveyor.Click(kChooseFile);
  });
  commands.Run(kImport);
  EXPECT_EQ(choices.name, XmlNameAttribute::Description);
  EXPECT_FALSE(choices.readSection);
}

}  // namespace
}  // namespace corvane
