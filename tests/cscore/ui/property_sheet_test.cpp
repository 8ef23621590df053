/*
 * Checks when a property sheet validates and stores its pages, as a wizard, as a tabbed sheet and
 * when read-only. ValuePage counts its validations and copies its field to m_Stored when the sheet
 * stores it, so a test can tell a page that was shown from one that was applied. The sheet decides
 * which pages count by whether they were visited.
 */
#include "cscore/ui/property_sheet.h"

#include "framework/ui/dialog_messages.h"
#include "platform/resources.h"
#include "support/surveyor.h"

namespace cscore {
namespace {

constexpr DialogId kFirstLayout{60910};
constexpr DialogId kSecondLayout{60911};
constexpr ControlId kValue{100};
constexpr TextId kBadValue{228};

/// A page whose one field must not read "bad", and that counts how often it is stored.
class ValuePage : public CVARNUPropertyPage {
 public:
  ValuePage(DialogId layout, CPropertySheetEx2& sheet) : CVARNUPropertyPage(layout, sheet) {}

  QString m_Value;
  QString m_Stored;
  int m_Validations = 0;

  void StorePage() override { m_Stored = m_Value; }
  // Returning false keeps the sheet on this page; the message is raised here, before the sheet
  // learns of the refusal.
  bool ValidatePage() override {
    ++m_Validations;
    if (m_Value != "bad") return true;
    ReportFieldError(kValue, kBadValue);
    return false;
  }

 protected:
  void DoDataExchange(framework::CDataExchange& dx) override { framework::DDX_Text(dx, kValue, m_Value); }
};

class PropertySheetTest : public testing::Test {
 protected:
  PropertySheetTest() {
    platform::DefineResource(kFirstLayout,
                             R"(<dialog id="60910"><form><edit id="100" label="First"/></form></dialog>)");
    platform::DefineResource(kSecondLayout,
                             R"(<dialog id="60911"><form><edit id="100" label="Second"/></form></dialog>)");
    sheet.AddPage(first, "First");
    sheet.AddPage(second, "Second");
  }

  test::Surveyor surveyor;
  // Declared ahead of the pages because their constructors take a reference to it, and members are
  // built in the order of their declaration.
  CPropertySheetEx2 sheet{TextId{245}, false};
  ValuePage first{kFirstLayout, sheet};
  ValuePage second{kSecondLayout, sheet};
};

TEST_F(PropertySheetTest, AWizardStepsThroughItsPagesAndStoresThemAtFinish) {
  sheet.SetWizardMode(true);
  const auto result = surveyor.Run(sheet, [&] {
    EXPECT_TRUE(surveyor.IsEnabled(framework::kIdWizardNext));
    EXPECT_FALSE(surveyor.IsEnabled(framework::kIdWizardFinish));
    surveyor.Type(kValue, "bad");
    surveyor.ExpectMessage(kBadValue);
    // Refused because of "bad", so the wizard stays on the first page and the next text goes into
    // the same field.
    surveyor.Next();
    surveyor.Type(kValue, "one");
    surveyor.Next();
    EXPECT_TRUE(surveyor.IsEnabled(framework::kIdWizardBack));
    EXPECT_TRUE(surveyor.IsEnabled(framework::kIdWizardFinish));
    EXPECT_FALSE(surveyor.IsEnabled(framework::kIdWizardNext));
    surveyor.Picture("csdoc-wizard-sheet");
    // Back leaves the second page without checking it, so no message is expected. Next then checks
    // the first page again, which still holds "one".
    surveyor.Type(kValue, "bad");
    surveyor.Back();
    surveyor.Next();
    surveyor.Type(kValue, "two");
    surveyor.Finish();
  });
  EXPECT_EQ(result, framework::DialogResult::Ok);
  EXPECT_EQ(first.m_Stored, "one");
  EXPECT_EQ(second.m_Stored, "two");
}

TEST_F(PropertySheetTest, APageLeftWithBackIsNotStoredUnlessVisitedAgain) {
  sheet.SetWizardMode(true);
  surveyor.Run(sheet, [&] {
    surveyor.Next();
    surveyor.Type(kValue, "bad");
    surveyor.Back();
    EXPECT_FALSE(surveyor.IsEnabled(framework::kIdWizardFinish));
    // Going back also takes away the page's visited mark, which is why Finish is disabled again
    // and ApplyPages below passes over the bad value.
    EXPECT_FALSE(second.IsVisited());
    sheet.ApplyPages();
    surveyor.Cancel();
  });
  EXPECT_EQ(second.m_Validations, 0);
  EXPECT_TRUE(second.m_Stored.isEmpty());
}

TEST_F(PropertySheetTest, AReadOnlySheetSaysSoAndNeitherChecksNorStores) {
  CPropertySheetEx2 readOnly(TextId{245}, true);
  ValuePage page(kFirstLayout, readOnly);
  readOnly.AddPage(page, "First");
  surveyor.Run(readOnly, [&] {
    EXPECT_EQ(surveyor.Title(), "Coordinate System    [Read Only]");
    // The value that would normally be refused closes the sheet without a message, as OK neither
    // validates nor stores here.
    surveyor.Type(kValue, "bad");
    surveyor.Ok();
  });
  EXPECT_EQ(page.m_Validations, 0);
  EXPECT_TRUE(page.m_Stored.isEmpty());
}

TEST_F(PropertySheetTest, OkChecksTheShownPageAndStoresEveryVisitedOne) {
  surveyor.Run(sheet, [&] {
    surveyor.Picture("csdoc-tabbed-sheet");
    surveyor.Type(kValue, "bad");
    surveyor.ExpectMessage(kBadValue);
    surveyor.Ok();
    surveyor.Type(kValue, "one");
    surveyor.Ok();
  });
  EXPECT_EQ(first.m_Stored, "one");
  // The second tab was never opened, so it is not stored even though OK succeeded.
  EXPECT_TRUE(second.m_Stored.isEmpty());
}

}  // namespace
}  // namespace cscore
