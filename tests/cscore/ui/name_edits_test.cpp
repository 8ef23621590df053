/*
 * Checks edit controls that filter or mirror what is typed into name fields. The dialog binds
 * three of them, with the name field holding a pointer to the export name field so that it can
 * copy into it. Tests set the focus and then send single characters, since both the mirroring and
 * the filters act while the user types.
 */
#include "cscore/ui/name_edits.h"

#include "framework/ui/dialog.h"
#include "platform/resources.h"
#include "support/surveyor.h"

namespace cscore {
namespace {

constexpr platform::DialogId kLayout{60901};
constexpr ControlId kName{100};
constexpr ControlId kExportName{101};
constexpr ControlId kCode{102};

/// The name fields of a new record's sheet.
class NameFields : public framework::CDialogCE {
 public:
  NameFields() : CDialogCE(kLayout) { ShowOkCancelButtons(); }

  CUnicodeEdit m_Name;
  CExportNameEdit m_ExportName;
  CNameEdit m_Code;

 protected:
  void DoDataExchange(framework::CDataExchange& dx) override {
    // The export name is bound to its control before the name field is given a pointer to it.
    framework::DDX_Control(dx, kExportName, m_ExportName);
    AttachUnicodeEdit(dx, kName, m_Name, &m_ExportName);
    framework::DDX_Control(dx, kCode, m_Code);
    m_Code.SetRestricted(true);
  }
};

class NameEditsTest : public testing::Test {
 protected:
  NameEditsTest() {
    platform::DefineResource(kLayout, R"(<dialog id="60901" title="Names"><form>
        <edit id="100" label="Name"/><edit id="101" label="Export name"/><edit id="102" label="Code"/>
        </form></dialog>)");
    // The export name follows only what is typed after the name field takes the focus.
    surveyor.ActivateEachDialog();
  }

  test::Surveyor surveyor;
};

TEST_F(NameEditsTest, TheExportNameFollowsANewNameUntilTheFirstCharacterThatIsNotSevenBit) {
  NameFields fields;
  surveyor.Run(fields, [&] {
    fields.FocusDlgItem(kName);
    surveyor.TypeText("North 1");
    EXPECT_EQ(surveyor.Text(kExportName), "North 1");
    // The accented letter ends the mirroring for good: the plain "a" after it reaches the name but
    // not the export name.
    surveyor.TypeText(u"\u00E9a"_qs);
    EXPECT_EQ(surveyor.Text(kName), u"North 1\u00E9a"_qs);
    EXPECT_EQ(surveyor.Text(kExportName), "North 1");
    surveyor.Cancel();
  });
}

TEST_F(NameEditsTest, ANameThatIsThereAlreadyIsNotMirrored) {
  NameFields fields;
  surveyor.Run(fields, [&] {
    // An export name that already has text is left alone, so "New" must not overwrite "Old".
    surveyor.Type(kExportName, "Old");
    fields.FocusDlgItem(kName);
    surveyor.TypeText("New");
    EXPECT_EQ(surveyor.Text(kExportName), "Old");
    surveyor.Cancel();
  });
}

TEST_F(NameEditsTest, RestrictedAndExportFieldsDropWhatTheyCannotHold) {
  NameFields fields;
  surveyor.Run(fields, [&] {
    fields.FocusDlgItem(kCode);
    // A restricted field drops the hyphen but keeps letters, digits and the underscore, so typing
    // goes on after a refused character.
    surveyor.TypeText("a-b_1");
    EXPECT_EQ(surveyor.Text(kCode), "ab_1");
    fields.FocusDlgItem(kExportName);
    // Here the foreign letter is skipped and the rest is kept, unlike the mirroring, which stops
    // at it.
    surveyor.TypeText(u"Z\u00FCrich"_qs);
    EXPECT_EQ(surveyor.Text(kExportName), "Zrich");
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace cscore
