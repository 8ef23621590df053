/*
 * Runs a small dialog to check how record fields move between members and edit controls, and how
 * bad input is reported. The fixture defines the layout and initialises the application manager
 * first; each test then opens a RecordFields dialog and a Surveyor types and presses buttons while
 * it is open. Members are checked after the dialog has closed, because pressing OK is what carries
 * the typed text back into them.
 */
#include "cscore/ui/field_exchange.h"

#include "cscore/document/app_manager.h"
#include "cscore/records/range_result.h"
#include "framework/ui/dialog.h"
#include "platform/resources.h"
#include "support/surveyor.h"

namespace cscore {
namespace {

constexpr platform::DialogId kLayout{60900};
constexpr ControlId kName{100};
constexpr ControlId kExportName{101};
constexpr ControlId kReal{102};
constexpr ControlId kHeight{103};
constexpr ControlId kLatitude{104};

/// A sheet page's fields, as a record's edit page has them.
class RecordFields : public framework::CDialogCE {
 public:
  RecordFields() : CDialogCE(kLayout) { ShowOkCancelButtons(); }

  QString m_Name = "Zone";
  QByteArray m_ExportName = "Zone";
  double m_Real = 1.5;
  double m_Height = kUnset;
  double m_Latitude = 0.5;

 protected:
  // Serves both directions, filling the controls from the members when the dialog opens and
  // reading them back on OK. Each id must match an edit in the layout that the fixture defines.
  void DoDataExchange(framework::CDataExchange& dx) override {
    ExchangeName(dx, kName, m_Name);
    ExchangeExportName(dx, kExportName, m_ExportName);
    ExchangeReal(dx, kReal, m_Real);
    ExchangeHeight(dx, kHeight, m_Height);
    ExchangeLatitude(dx, kLatitude, m_Latitude);
  }
};

class FieldExchangeTest : public testing::Test {
 protected:
  FieldExchangeTest() {
    platform::DefineResource(kLayout, R"(<dialog id="60900" title="Fields"><form>
        <edit id="100" label="Name"/><edit id="101" label="Export name"/><edit id="102" label="Number"/>
        <edit id="103" label="Height"/><edit id="104" label="Latitude"/></form></dialog>)");
    EXPECT_TRUE(GetAppManager().Initialise());
  }

  test::Surveyor surveyor;
};

TEST_F(FieldExchangeTest, FieldsShowTheirValuesAndAnUnsetHeightIsEmpty) {
  RecordFields fields;
  surveyor.Run(fields, [&] {
    EXPECT_EQ(surveyor.Text(kName), "Zone");
    EXPECT_EQ(surveyor.Text(kReal), "1.5");
    EXPECT_EQ(surveyor.Text(kHeight), "");
    EXPECT_FALSE(surveyor.Text(kLatitude).isEmpty());
    surveyor.Type(kHeight, "12.25");
    // An emptied number is accepted and stored as kUnset, not as zero.
    surveyor.Type(kReal, "");
    surveyor.Ok();
  });
  EXPECT_EQ(fields.m_Height, 12.25);
  EXPECT_EQ(fields.m_Real, kUnset);
  EXPECT_NEAR(fields.m_Latitude, 0.5, 1e-9);
}

TEST_F(FieldExchangeTest, ABadFieldIsNamedAndKeepsTheDialogOpen) {
  RecordFields fields;
  surveyor.Run(fields, [&] {
    // Each bad entry is corrected before the next is typed, so each OK meets one error. The
    // expected message has to be announced before the OK that raises it.
    surveyor.Type(kName, QString(33, u'n'));
    surveyor.ExpectMessage(TextId{61716});
    surveyor.Ok();
    surveyor.Type(kName, "North");
    // This text is refused as an export name although its characters are plain.
    surveyor.Type(kExportName, "LATITUDE/LONGITUDE");
    surveyor.ExpectMessage(TextId{259});
    surveyor.Ok();
    surveyor.Type(kExportName, "North");
    surveyor.Type(kHeight, "high");
    surveyor.ExpectMessage(TextId{235});
    surveyor.Ok();
    EXPECT_TRUE(surveyor.HasFocus(kHeight));
    surveyor.Type(kHeight, "");
    surveyor.Type(kLatitude, "north");
    surveyor.ExpectMessage(TextId{233});
    surveyor.Ok();
    surveyor.Cancel();
  });
  EXPECT_EQ(fields.m_Height, kUnset);
}

TEST_F(FieldExchangeTest, ARangeErrorFocusesTheFailingField) {
  RecordFields fields;
  surveyor.Run(fields, [&] {
    const std::array ids{kReal, kHeight};
    // The failing index is looked up in ids: 1 picks kHeight, the second entry.
    tRangeResult high{RangeCode::AboveMaximum, 1, 10, 1, kUnset};
    surveyor.ExpectMessage(TextId{229});
    EXPECT_EQ(ReportRangeError(fields, high, ids), fields.GetDlgItem(kHeight));
    EXPECT_TRUE(surveyor.HasFocus(kHeight));
    // Index 2 lies past the two ids, so there is no field to focus and the result is null.
    high.m_Index = 2;
    EXPECT_EQ(ReportRangeError(fields, high, ids), nullptr);
    surveyor.Cancel();
  });
}

TEST_F(FieldExchangeTest, AFieldLeftAsItShowedItsValueKeepsItExactlyAndATypedOneTakesWhatWasTyped) {
  RecordFields fields;
  fields.m_Latitude = 0.123456789012345;  // more digits than the field shows
  fields.m_Height = 1.23456789;
  surveyor.Run(fields, [&] {
    // The comparison is made on the text and not on whether the user typed, so retyping the shown
    // text keeps the digits that the field does not show.
    surveyor.Type(kHeight, surveyor.Text(kHeight));  // typed again as shown: still the same text
    surveyor.Type(kName, "Other");
    surveyor.Ok();
  });
  // Exact equality is intended: reading the shown, rounded text back would lose the last digits.
  EXPECT_EQ(fields.m_Latitude, 0.123456789012345);
  EXPECT_EQ(fields.m_Height, 1.23456789);

  RecordFields typed;
  surveyor.Run(typed, [&] {
    surveyor.Type(kHeight, "2.5");
    surveyor.Ok();
  });
  EXPECT_EQ(typed.m_Height, 2.5);
}

}  // namespace
}  // namespace cscore
