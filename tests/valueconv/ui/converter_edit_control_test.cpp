/*
 * Drives the edit controls the way a host window would: activate in place, type, move the focus,
 * save and load. A caption passes through the control's converter when the window is made, and
 * typed text does so when the box loses focus; both come back in the converter's own notation.
 * Because the regional settings are loaded on activation, the fake locale has to exist before it.
 * Sinks and a site record what the control reports to its host. The later tests cover properties,
 * interfaces, registration and the saved bytes, mostly without a window.
 */
#include "valueconv/objects/converter_edit_control.h"

#include <cmath>
#include <numbers>

#include <QApplication>
#include <QFont>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "platform/files/bytes.h"
#include "platform/system/components.h"
#include "platform/system/registry.h"
#include "support/test_kit.h"
#include "valueconv/engine_support.h"
#include "valueconv/objects/component_module.h"

namespace valueconv {
namespace {

// Given in container coordinates; the edit box inside the control's window starts at 0,0.
constexpr QRect kPosition{10, 10, 200, 32};

/// The user's locale of these tests: two decimals, grouping by thousands, days before months.
std::map<LocaleItem, QString> UserLocaleValues() {
  std::map<LocaleItem, QString> values = test::NumberValues("1");
  // map::insert does not replace existing keys, so an entry already supplied by NumberValues would
  // win.
  values.insert({{LocaleItem::DateSeparator, "/"},
                 {LocaleItem::TimeSeparator, ":"},
                 {LocaleItem::ShortDate, "dd/MM/yy"},
                 {LocaleItem::LongDate, "dddd, d MMMM yyyy"},
                 {LocaleItem::TimeFormat, "hh:mm:ss tt"},
                 {LocaleItem::MorningDesignator, "AM"},
                 {LocaleItem::AfternoonDesignator, "PM"}});
  return values;
}

// Keeps the fake user locale installed for as long as the object lives.
class UserLocale {
 public:
  UserLocale() : m_locale(kUserDefaultLocale, UserLocaleValues()) {}

 private:
  test::FakeLocale m_locale;
};

// Records what a control asks and reports. The question is logged before it is answered, so asked
// also holds the edits that were refused.
class SinkLog : public PropertyNotifySink {
 public:
  bool OnRequestEdit(EditProperty property) override {
    asked.push_back(property);
    return !refuse;
  }
  void OnChanged(EditProperty property) override { changed.push_back(property); }

  bool refuse = false;
  std::vector<EditProperty> asked;
  std::vector<EditProperty> changed;
};

// Answers true for every key it is given, which the control passes on as Result::Ok. Each key is
// kept with the shift mask that the control worked out.
class SiteLog : public EditControlSite {
 public:
  void OnFocus(bool gained) override { focus.push_back(gained); }
  bool TranslateAccelerator(const QKeyEvent& key, int shift) override {
    keys.push_back({key.key(), shift});
    return true;
  }

  std::vector<bool> focus;
  std::vector<std::pair<int, int>> keys;
};

/// A container window with a control in place and a second field to move the focus to.
class EditControlTest : public ::testing::Test {
 protected:
  // Focus changes reach widgets only in an active window, so the fixture waits for activation. A
  // fatal failure here keeps the test body from running.
  void SetUp() override {
    container_.resize(240, 120);
    // The container owns this field as its Qt parent, so nothing deletes it by hand.
    other_ = new QLineEdit(&container_);
    other_->setGeometry(10, 60, 200, 32);
    container_.show();
    container_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&container_));
  }

  // Returns null when no window was made. The box belongs to that window, so after Deactivate a
  // test has to activate again and take the new pointer.
  QLineEdit* Activate(EditControlBase& control) {
    QWidget* window = control.InPlaceActivate(&container_, kPosition);
    return window ? window->findChild<QLineEdit*>() : nullptr;
  }

  /// Types the text into the edit box, replacing what it shows, and moves the focus on.
  void TypeAndLeave(QLineEdit& editBox, const QString& text) {
    // The box must have the focus first, since it is the loss of focus in the last line that makes
    // the control read the text.
    editBox.setFocus();
    editBox.clear();
    QTest::keyClicks(&editBox, text);
    other_->setFocus();
  }

  // Declared first, so that the locale is in place before the widgets and outlasts them.
  UserLocale locale_;
  QWidget container_;
  QLineEdit* other_ = nullptr;
};

TEST_F(EditControlTest, ACaptionThatParsesIsShownAsTheConverterWritesIt) {
  RealEdit control;
  ASSERT_EQ(control.SetCaption(" 1234.5"), Result::Ok);
  QLineEdit* editBox = Activate(control);
  ASSERT_NE(editBox, nullptr);
  EXPECT_EQ(editBox->text(), "1,234.5");
  // The caption itself is rewritten too, so the host reads back the grouped form without the
  // leading blank.
  EXPECT_EQ(control.Caption(), "1,234.5");
  EXPECT_EQ(control.Valid(), kTrue);
}

TEST_F(EditControlTest, ACaptionThatDoesNotParseIsDropped) {
  // An unreadable caption and a null one must end alike, with an empty box and an empty caption.
  for (const QString& caption : {QString("twelve"), QString()}) {
    LengthEdit control;
    ASSERT_EQ(control.SetCaption(caption), Result::Ok);
    // Set to false beforehand so that the check below proves activation resets it.
    ASSERT_EQ(control.SetValid(kFalse), Result::Ok);
    QLineEdit* editBox = Activate(control);
    ASSERT_NE(editBox, nullptr);
    EXPECT_EQ(editBox->text(), "");
    EXPECT_TRUE(control.Caption().isEmpty());
    EXPECT_EQ(control.Valid(), kTrue);  // whatever the caption was
  }
}

TEST_F(EditControlTest, LeavingTheBoxReadsItsText) {
  RealEdit control;
  QLineEdit* editBox = Activate(control);
  ASSERT_NE(editBox, nullptr);

  // Text that cannot be read stays as typed, so that the user can correct it. The next readable
  // text sets Valid back to true.
  TypeAndLeave(*editBox, "2 thousand");
  EXPECT_EQ(editBox->text(), "2 thousand");
  EXPECT_EQ(control.Valid(), kFalse);

  TypeAndLeave(*editBox, "2000");
  EXPECT_EQ(editBox->text(), "2,000");
  EXPECT_EQ(control.Valid(), kTrue);
  // The caption holds the initial text only.
  EXPECT_TRUE(control.Caption().isEmpty());
}

/// Types into a box of the control's kind and leaves it: the box shows `shown`, and the control's own converter reads
/// that back as `value`, worked out by hand in the converter's base unit.
struct TypedCase {
  const char* typed;
  const char* shown;
  double value;
};

// One control serves the whole list, so each case also runs on a box that has shown the case
// before it. A failed ASSERT leaves only this helper, not the calling test.
template <typename Control, typename Converter>
void ExpectTypedReadsBack(QLineEdit& other, std::initializer_list<TypedCase> cases) {
  Control control;
  QWidget* window = control.InPlaceActivate(other.parentWidget(), kPosition);
  ASSERT_NE(window, nullptr);
  QLineEdit& editBox = *window->findChild<QLineEdit*>();
  // The control lives on the stack, so the shared pointer gets a deleter that does nothing. It
  // exists only to let dynamic_pointer_cast reach the converter side of the same object.
  const auto converter = std::dynamic_pointer_cast<Converter>(std::shared_ptr<Control>(&control, [](auto*) {}));
  ASSERT_NE(converter, nullptr);
  for (const TypedCase& typed : cases) {
    editBox.setFocus();
    editBox.clear();
    QTest::keyClicks(&editBox, QString::fromUtf8(typed.typed));
    other.setFocus();
    EXPECT_EQ(control.Valid(), kTrue) << typed.typed;
    EXPECT_EQ(editBox.text(), QString::fromUtf8(typed.shown)) << typed.typed;
    double value = 0;
    VariantBool success = kFalse;
    // Parses the text shown, not the text typed, so the expected value includes the rounding of
    // the display.
    ASSERT_EQ(converter->Parse(editBox.text(), value, success), Result::Ok);
    EXPECT_EQ(success, kTrue) << typed.shown;
    // The tolerance is relative for values above 1 and fixed at 1e-9 below: for day 45351.75 it is
    // about 0.000045.
    EXPECT_NEAR(value, typed.value, 1e-9 * std::max(1.0, std::fabs(typed.value))) << typed.shown;
  }
}

TEST_F(EditControlTest, WhatIsTypedIsShownAsTheConverterWritesItAndReadsBack) {
  // Angles are read back in radians. For a latitude, a leading minus and a trailing S both mean
  // south.
  constexpr double kDegree = std::numbers::pi / 180;
  // The user's locale: two decimals, trailing zeros dropped.
  ExpectTypedReadsBack<LatitudeEdit, ILatitudeConverter>(
      *other_, {{"45 30 15 S", "45°30'15\"S", -(45 + 30 / 60.0 + 15 / 3600.0) * kDegree},
                {"-12 0 0.5", "12°00'00.5\"S", -(12 + 0.5 / 3600) * kDegree}});
  // 59.999 seconds round to 60.00 at two decimals and carry through the minutes to 180 degrees,
  // still east. 181 is past the half circle and wraps to 181 - 360 = -179, shown as 179 west.
  ExpectTypedReadsBack<LongitudeEdit, ILongitudeConverter>(
      *other_, {{"179 59 59.999", "180°00'00\"E", 180 * kDegree}, {"181", "179°00'00\"W", -179 * kDegree}});
  // S 10 W lies ten degrees past south towards west, so 180 + 10 = 190. A negative azimuth gains a
  // full turn: -30 + 360 = 330.
  ExpectTypedReadsBack<AzimuthEdit, IAzimuthConverter>(
      *other_, {{"S 10 0 0 W", "190°00'00\"", 190 * kDegree}, {"-30", "330°00'00\"", 330 * kDegree}});
  // The expected value is 1234.57 because the third decimal is already gone from the shown text.
  ExpectTypedReadsBack<LengthEdit, ILengthConverter>(*other_, {{"1234.567", "1,234.57", 1234.57}});
  // Station text is accepted although the box writes plain lengths: 12+50.5 is 12 * 100 + 50.5.
  // The result has no grouping comma, unlike the length box above.
  ExpectTypedReadsBack<StationingEdit, IStationingConverter>(*other_,
                                                             {{"12+50.5", "1250.5", 1250.5}, {"-0+50", "-50", -50}});
  // 1 h 30 min is 1.5/24 of a day.
  ExpectTypedReadsBack<DurationEdit, IDurationConverter>(*other_, {{"90m", "0w0d1h30m0s0ms", 1.5 / 24}});
  // 29 February 2024 is day 45351 after 30 December 1899.
  ExpectTypedReadsBack<DateTimeEdit, IDateTimeConverter>(*other_,
                                                         {{"29/02/24 06:00:00 PM", "29/02/24 06:00:00 PM", 45351.75}});
}

// A box of quadrant bearings takes back what it shows for due east and due west, and nothing past them.
TEST_F(EditControlTest, ABearingBoxReadsDueEastAndDueWestAsItShowsThem) {
  AzimuthEdit control;
  ASSERT_EQ(control.SetQuadrantBearing(kTrue), Result::Ok);
  QLineEdit* editBox = Activate(control);
  ASSERT_NE(editBox, nullptr);
  // The two texts are different directions, azimuth 90 and azimuth 270, so each must keep its own
  // letter.
  for (const QString& text : {QString::fromUtf8("N90°00'00\"E"), QString::fromUtf8("N90°00'00\"W")}) {
    TypeAndLeave(*editBox, text);
    EXPECT_EQ(control.Valid(), kTrue) << text.toStdString();
    EXPECT_EQ(editBox->text(), text);
  }
  // One second past ninety degrees is outside the quadrant and makes the text unreadable.
  TypeAndLeave(*editBox, QString::fromUtf8("N90°00'01\"E"));
  EXPECT_EQ(control.Valid(), kFalse);
}

TEST_F(EditControlTest, OnlyTheFirst259CharactersAreRead) {
  RealEdit control;
  QLineEdit* editBox = Activate(control);
  ASSERT_NE(editBox, nullptr);
  // The box must hold all 300 characters, or the cut could come from the box and not from the
  // reading.
  editBox->setMaxLength(1000);
  // 42 and 257 blanks fill exactly 259 characters, so the first x is number 260. Reading even one
  // character more would make the text invalid.
  const QString longText = "42" + QString(257, ' ') + QString(41, 'x');
  ASSERT_EQ(longText.size(), 300);
  editBox->setText(longText);
  editBox->setFocus();
  other_->setFocus();
  EXPECT_EQ(editBox->text(), "42");
  EXPECT_EQ(control.Valid(), kTrue);
}

TEST_F(EditControlTest, TheHostsConverterSettingsServeTheBoxUntilTheWindowIsMadeAgain) {
  AreaEdit control;
  QLineEdit* editBox = Activate(control);
  ASSERT_NE(editBox, nullptr);
  // A view of the control's own converter without ownership; settings made through it act on the
  // live box.
  const auto converter = std::dynamic_pointer_cast<IAreaConverter>(std::shared_ptr<IAreaEdit>(&control, [](auto*) {}));
  ASSERT_NE(converter, nullptr);
  // With -1 the decimals are filled up to the locale's two, which turns 1.5 into 1.50.
  ASSERT_EQ(converter->SetTrailingZeros(-1), Result::Ok);
  ASSERT_EQ(converter->SetUnitShown(kTrue), Result::Ok);
  ASSERT_EQ(converter->SetUnitSpaced(kTrue), Result::Ok);
  TypeAndLeave(*editBox, "1.5");
  EXPECT_EQ(editBox->text(), "1.50 sq m");

  control.Deactivate();
  EXPECT_EQ(control.Window(), nullptr);
  // Activating again reloads the regional settings into the same converter, so a host that wants
  // its own settings has to apply them after each activation.
  ASSERT_NE(Activate(control), nullptr);
  EXPECT_EQ(converter->TrailingZeros(), 0);  // back to the user's regional values
  EXPECT_EQ(converter->UnitShown(), kFalse);
}

TEST_F(EditControlTest, ChangesWhileTheWindowExistsShowWhenItIsMadeAgain) {
  StationingEdit control;
  ASSERT_EQ(control.SetCaption("1250"), Result::Ok);
  QLineEdit* editBox = Activate(control);
  ASSERT_NE(editBox, nullptr);
  EXPECT_TRUE(editBox->hasFrame());

  // Caption, border, enabled state and font are stored at once but reach a box only when it is
  // created. The setters still succeed, and the existing box stays as it was.
  ASSERT_EQ(control.SetCaption("30"), Result::Ok);
  ASSERT_EQ(control.SetBorderVisible(kFalse), Result::Ok);
  ASSERT_EQ(control.SetEnabled(kFalse), Result::Ok);
  ASSERT_EQ(control.SetFont(std::make_shared<QFont>("Inter", 17)), Result::Ok);
  EXPECT_EQ(editBox->text(), "1250");
  EXPECT_EQ(control.Caption(), "30");
  EXPECT_TRUE(editBox->hasFrame());
  EXPECT_TRUE(editBox->isEnabled());

  control.Deactivate();
  // The old box went with its window, so the pointer is fetched anew.
  editBox = Activate(control);
  ASSERT_NE(editBox, nullptr);
  EXPECT_EQ(editBox->text(), "30");
  EXPECT_FALSE(editBox->hasFrame());
  EXPECT_FALSE(editBox->isEnabled());
  EXPECT_EQ(editBox->font().pointSize(), 17);
}

TEST_F(EditControlTest, NoWindowIsMadeWhenTheRegionalSettingsCannotBeLoaded) {
  // Takes the place of the fixture's locale for this test. Having no values, it makes the load
  // fail, and activation then gives up without keeping a window.
  const test::FakeLocale empty(kUserDefaultLocale, {});
  RealEdit control;
  EXPECT_EQ(control.InPlaceActivate(&container_, kPosition), nullptr);
  EXPECT_EQ(control.Window(), nullptr);
}

TEST_F(EditControlTest, ColoursReachTheEditBoxAndFallBackToTheSystemsOwn) {
  SpeedEdit control;
  ASSERT_EQ(control.SetForeColor(0x000000FF), Result::Ok);  // red, as 0x00BBGGRR
  // The setter accepts the value, but the box keeps the application's own background.
  ASSERT_EQ(control.SetBackColor(0x7F000000), Result::Ok);  // no colour at all
  QLineEdit* editBox = Activate(control);
  ASSERT_NE(editBox, nullptr);
  EXPECT_EQ(editBox->palette().color(QPalette::Text), QColor(255, 0, 0));
  EXPECT_EQ(editBox->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
  // Colours, unlike the caption or the font, are applied to a box that already exists. Blue sits
  // in the high byte of the three, so 0x00FF0000 is blue.
  ASSERT_EQ(control.SetBackColor(0x00FF0000), Result::Ok);
  EXPECT_EQ(editBox->palette().color(QPalette::Base), QColor(0, 0, 255));
}

TEST_F(EditControlTest, ThePositionSizesTheEditBox) {
  AngleEdit control;
  QLineEdit* editBox = Activate(control);
  ASSERT_NE(editBox, nullptr);
  EXPECT_EQ(editBox->geometry(), QRect(0, 0, 200, 32));
  // The first rectangle places the window in the container, and the edit box takes its size but
  // stays at 0,0.
  ASSERT_EQ(control.SetObjectRects(QRect(5, 5, 150, 40), QRect(0, 0, 240, 120)), Result::Ok);
  EXPECT_EQ(control.Window()->geometry(), QRect(5, 5, 150, 40));
  EXPECT_EQ(editBox->geometry(), QRect(0, 0, 150, 40));
  // Sized by other means, the window leaves its edit box as it was.
  control.Window()->resize(100, 20);
  EXPECT_EQ(editBox->geometry(), QRect(0, 0, 150, 40));
}

TEST_F(EditControlTest, TheSiteHearsOfFocusAndOfKeysButTheArrows) {
  DurationEdit control;
  const auto site = std::make_shared<SiteLog>();
  control.SetSite(site);
  QLineEdit* editBox = Activate(control);
  ASSERT_NE(editBox, nullptr);
  // Focus given to the control's window is handed on to its edit box. The site still hears of one
  // gain and one loss.
  control.Window()->setFocus();
  EXPECT_TRUE(editBox->hasFocus());
  other_->setFocus();
  EXPECT_EQ(site->focus, (std::vector<bool>{true, false}));

  // The box needs the arrows to move its caret, so the control returns False for them without
  // asking the site.
  for (const int arrow : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down}) {
    EXPECT_EQ(control.TranslateAccelerator(QKeyEvent(QEvent::KeyPress, arrow, Qt::NoModifier)), Result::False);
  }
  EXPECT_TRUE(site->keys.empty());
  EXPECT_EQ(control.TranslateAccelerator(QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::ShiftModifier)), Result::Ok);
  EXPECT_EQ(control.TranslateAccelerator(QKeyEvent(QEvent::KeyPress, Qt::Key_F, Qt::ControlModifier | Qt::AltModifier)),
            Result::Ok);
  // The modifiers arrive as a bit mask: Shift is 1, Ctrl with Alt is 6.
  EXPECT_EQ(site->keys, (std::vector<std::pair<int, int>>{{Qt::Key_Tab, 1}, {Qt::Key_F, 6}}));
}

TEST_F(EditControlTest, TheControlsOwnChangesOfValidTellNoSink) {
  RealEdit control;
  const auto sinks = std::make_shared<SinkLog>();
  control.AdvisePropertyNotify(sinks);
  QLineEdit* editBox = Activate(control);
  ASSERT_NE(editBox, nullptr);
  TypeAndLeave(*editBox, "nonsense");
  EXPECT_EQ(control.Valid(), kFalse);
  // Reading the box changes Valid directly. It neither asks the sinks nor marks the control dirty,
  // so typing alone gives a host nothing to save.
  EXPECT_TRUE(sinks->asked.empty());
  EXPECT_FALSE(control.IsDirty());

  ASSERT_EQ(control.SetValid(kTrue), Result::Ok);
  EXPECT_EQ(sinks->asked, std::vector{EditProperty::Valid});
  // A single entry also proves that the typing above reported no change.
  EXPECT_EQ(sinks->changed, std::vector{EditProperty::Valid});
  EXPECT_TRUE(control.IsDirty());
}

TEST(EditControlPropertyTest, ARefusedEditChangesNothing) {
  LatitudeEdit control;
  const auto sinks = std::make_shared<SinkLog>();
  control.AdvisePropertyNotify(sinks);
  sinks->refuse = true;
  // A setter asks the sinks first. On a refusal it returns False, which is not an error, and
  // leaves the value, the dirty flag and the change notice alone.
  EXPECT_EQ(control.SetCaption("45"), Result::False);
  EXPECT_EQ(control.SetBackColor(0x123456), Result::False);
  EXPECT_TRUE(control.Caption().isNull());
  EXPECT_NE(control.BackColor(), 0x123456u);
  EXPECT_TRUE(sinks->changed.empty());
  EXPECT_FALSE(control.IsDirty());

  sinks->refuse = false;
  // A value other than zero is stored as kTrue, so 3 does not come back as 3.
  ASSERT_EQ(control.SetEnabled(3), Result::Ok);
  EXPECT_EQ(control.Enabled(), kTrue);
  EXPECT_EQ(sinks->changed, std::vector{EditProperty::Enabled});
}

TEST(EditControlPropertyTest, AFontByValueIsACopyAndByReferenceTheFontItself) {
  RealEdit control;
  const auto font = std::make_shared<QFont>("Inter", 12);
  ASSERT_EQ(control.SetFont(font), Result::Ok);
  // SetFont stores an equal font in an object of its own, so later changes to the caller's font do
  // not reach the control. SetFontByReference shares the caller's object.
  EXPECT_NE(control.Font(), font);
  EXPECT_EQ(*control.Font(), *font);
  ASSERT_EQ(control.SetFontByReference(font), Result::Ok);
  EXPECT_EQ(control.Font(), font);
  // A null font is accepted and leaves the control without one.
  ASSERT_EQ(control.SetFont(nullptr), Result::Ok);
  EXPECT_EQ(control.Font(), nullptr);
}

TEST(EditControlIdentityTest, TheControlHandsOutItsConverterAndNoOtherInterface) {
  const std::shared_ptr<IRealEdit> edit = std::make_shared<RealEdit>();
  const auto converter = std::dynamic_pointer_cast<IRealConverter>(edit);
  ASSERT_NE(converter, nullptr);
  // Edit and converter are two sides of one object, so the cast works in both directions and ends
  // at the same pointer.
  EXPECT_EQ(std::dynamic_pointer_cast<IRealEdit>(converter), edit);
  // A stand-alone converter also offers IDoubleConverter, as the clone below does, but the control
  // must not expose it from either side.
  EXPECT_EQ(std::dynamic_pointer_cast<IDoubleConverter>(edit), nullptr);
  EXPECT_EQ(std::dynamic_pointer_cast<IDoubleConverter>(converter), nullptr);

  const std::shared_ptr<IDateTimeEdit> date = std::make_shared<DateTimeEdit>();
  EXPECT_NE(std::dynamic_pointer_cast<IDateTimeConverter>(date), nullptr);
  EXPECT_EQ(std::dynamic_pointer_cast<IDateTimeConverter2>(date), nullptr);

  // A clone of the control's converter is a converter of its own, with every face of its class.
  std::shared_ptr<IRealConverter> clone;
  ASSERT_EQ(converter->SetDecimalPlaces(4), Result::Ok);
  ASSERT_EQ(converter->Clone(clone), Result::Ok);
  EXPECT_EQ(std::dynamic_pointer_cast<IRealEdit>(clone), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<IDoubleConverter>(clone), nullptr);
  // The clone takes over the settings made before it, here the four decimals.
  EXPECT_EQ(clone->DecimalPlaces(), 4);
}

TEST(EditControlIdentityTest, EveryControlIsCreatedByItsProgramIdentifiers) {
  // Creation by name works only while the server is registered, so this has to come first.
  ASSERT_EQ(RegisterServer(), Result::Ok);
  EXPECT_NE(platform::CreateComponent<ILatitudeEdit>("Morwick.Converter.LatitudeEdit"), nullptr);
  // The name is found with a version suffix as well as without one.
  EXPECT_NE(platform::CreateComponent<IStationingEdit>("Morwick.Converter.StationingEdit.1"), nullptr);
  const auto longitude = platform::CreateComponent<ILongitudeEdit>("Morwick.Converter.LongitudeEdit");
  EXPECT_NE(std::dynamic_pointer_cast<ILongitudeConverter>(longitude), nullptr);
  const QString classKey = "Software\\Classes\\CLSID\\{CEAD7380-D62C-4CB5-BEB9-3DD00FF5227E}";
  platform::Registry& registry = platform::Registry::Machine();
  EXPECT_EQ(registry.GetText(classKey, ""), "Latitude Edit Control");
  EXPECT_EQ(registry.GetText(classKey + "\\InprocServer32", "ThreadingModel"), "Apartment");
  // A missing value becomes an empty string, so the check fails cleanly instead of reading an
  // empty optional.
  EXPECT_TRUE(registry.GetText(classKey + "\\ToolboxBitmap32", "").value_or("").endsWith(".so, 122"));
  EXPECT_EQ(registry.GetText(classKey + "\\MiscStatus\\1", ""), "131473");
  EXPECT_EQ(registry.GetText(classKey + "\\Version", ""), "3.0");
  EXPECT_TRUE(registry.HasKey(classKey + "\\Control"));
  EXPECT_TRUE(registry.HasKey(classKey + "\\Insertable"));
  // Registration outlives the test, so it is taken back here; the lookup below checks the effect
  // in place of the result.
  std::ignore = UnregisterServer();
  EXPECT_EQ(platform::CreateComponent<ILatitudeEdit>("Morwick.Converter.LatitudeEdit"), nullptr);
}

// Builds the expected stream by hand: the version, width and height, then seven properties, each
// led by a 16-bit tag for its type. Writing it without the control's own code lets the tests
// notice any change to the stored layout.
QByteArray SavedRealEdit(const QString& caption, bool fontLast) {
  platform::ByteWriter out;
  out.Write<std::uint32_t>(0x300);
  out.Write<std::uint32_t>(5080);
  out.Write<std::uint32_t>(5080);
  const auto color = [&](std::uint32_t value) {
    out.Write<std::uint16_t>(19);
    out.Write<std::uint32_t>(value);
  };
  const auto boolean = [&](std::int16_t value) {
    out.Write<std::uint16_t>(11);
    out.Write<std::int16_t>(value);
  };
  const auto noFont = [&] {
    out.Write<std::uint16_t>(9);
    out.WriteBytes(QByteArray(16, '\0'));
  };
  color(0x80000005);
  boolean(-1);
  out.Write<std::uint16_t>(8);
  // The length counts bytes and includes the closing zero: the caption 12 takes 2 * (2 + 1) = 6.
  out.Write<std::uint32_t>(static_cast<std::uint32_t>(2 * (caption.size() + 1)));
  out.WriteUtf16(caption);
  out.Write<std::uint16_t>(0);
  boolean(-1);
  // The font is the one property whose place depends on the kind of control; the others keep their
  // order around it.
  if (!fontLast) noFont();
  color(0x80000008);
  // This last boolean is Valid, which is why the save test sets it to false on both controls.
  boolean(0);
  if (fontLast) noFont();
  return out.Bytes();
}

TEST(EditControlPersistenceTest, TheSavedStateHasItsPropertiesInTheKindsOrder) {
  RealEdit real;
  LongitudeEdit longitude;
  // Both controls get the same values, so their streams can differ only in the place of the font.
  for (EditControlBase* control : std::initializer_list<EditControlBase*>{&real, &longitude}) {
    ASSERT_EQ(control->SetCaption("12"), Result::Ok);
    ASSERT_EQ(control->SetValid(kFalse), Result::Ok);
  }
  QByteArray saved;
  ASSERT_EQ(real.Save(saved), Result::Ok);
  EXPECT_EQ(saved, SavedRealEdit("12", false));
  EXPECT_FALSE(real.IsDirty());
  // With false as second argument the state is written but the control stays dirty, as for a copy
  // that is not the host's own save.
  ASSERT_EQ(longitude.Save(saved, false), Result::Ok);
  EXPECT_EQ(saved, SavedRealEdit("12", true));
  EXPECT_TRUE(longitude.IsDirty());
}

TEST(EditControlPersistenceTest, ALoadSetsEachPropertyAsAHostWould) {
  AzimuthEdit source;
  ASSERT_EQ(source.SetCaption("N 45 E"), Result::Ok);
  ASSERT_EQ(source.SetForeColor(0x00336699), Result::Ok);
  ASSERT_EQ(source.SetBorderVisible(kFalse), Result::Ok);
  auto font = std::make_shared<QFont>("Inter", 11);
  font->setItalic(true);
  ASSERT_EQ(source.SetFont(font), Result::Ok);
  source.SetExtent(3000, 600);
  QMap<QString, QByteArray> storage;
  ASSERT_EQ(source.SaveToStorage(storage), Result::Ok);
  ASSERT_TRUE(storage.contains("Contents"));

  AzimuthEdit copy;
  const auto sinks = std::make_shared<SinkLog>();
  copy.AdvisePropertyNotify(sinks);
  // Loading goes through the same notices as the setters, so an attached sink hears of the
  // changes.
  ASSERT_EQ(copy.LoadFromStorage(storage), Result::Ok);
  // No window was made, so the caption has not been through the converter and comes back exactly
  // as set.
  EXPECT_EQ(copy.Caption(), "N 45 E");
  EXPECT_EQ(copy.ForeColor(), 0x00336699u);
  EXPECT_EQ(copy.BorderVisible(), kFalse);
  ASSERT_NE(copy.Font(), nullptr);
  EXPECT_EQ(copy.Font()->family(), "Inter");
  EXPECT_TRUE(copy.Font()->italic());
  EXPECT_EQ(copy.Extent(), QSize(3000, 600));
  // One notice for each of the seven stored properties; the extent is restored without one.
  EXPECT_EQ(sinks->changed.size(), 7u);
  // Although every property was set, a freshly loaded control matches its storage and counts as
  // clean.
  EXPECT_FALSE(copy.IsDirty());
}

TEST(EditControlPersistenceTest, ANewerOrCutStateIsRefused) {
  QByteArray newer = SavedRealEdit("1", false);
  // Numbers are stored with the low byte first, so bytes 01 03 read as 0x301, one above the
  // version that Save writes.
  newer[0] = 0x01;
  newer[1] = 0x03;  // version 0x301
  RealEdit control;
  EXPECT_EQ(control.Load(newer), Result::Fail);
  EXPECT_TRUE(control.Caption().isNull());  // nothing was read past the version
  EXPECT_EQ(control.Extent(), QSize(5080, 5080));

  const QByteArray whole = SavedRealEdit("1", false);
  // The cuts fall inside the width, between the first boolean's tag and its value, and inside the
  // last value, so each read has to notice the end of the stream.
  for (const qsizetype cut : {qsizetype{6}, qsizetype{20}, whole.size() - 1}) {
    RealEdit cutControl;
    EXPECT_EQ(cutControl.Load(whole.left(cut)), Result::Fail) << cut;
  }
  QByteArray badCount = whole;
  // Byte 26 is the third byte of the caption's length, which starts at 24. The length grows from 4
  // to 0x7F0004, over eight million bytes, and must be checked against what is left.
  badCount[26] = 0x7F;  // a caption longer than the stream
  EXPECT_EQ(control.Load(badCount), Result::Fail);
}

/// The controls side by side, for a look at them.
TEST(EditControlPictureTest, EveryKindShowsItsNormalisedCaption) {
  // There is no fixture here, so the test installs the user's locale itself, before any control is
  // activated.
  const UserLocale locale;
  QWidget container;
  // Eleven rows of 40 pixels, with a margin of 10 above the first.
  container.resize(260, 11 * 40 + 10);
  container.setPalette(QApplication::palette());
  // Declared after the container, so the controls go first and never outlive the parent of their
  // windows.
  std::vector<std::shared_ptr<EditControlBase>> controls{
      std::make_shared<LatitudeEdit>(), std::make_shared<LongitudeEdit>(), std::make_shared<AngleEdit>(),
      std::make_shared<AreaEdit>(),     std::make_shared<AzimuthEdit>(),   std::make_shared<DateTimeEdit>(),
      std::make_shared<DurationEdit>(), std::make_shared<LengthEdit>(),    std::make_shared<RealEdit>(),
      std::make_shared<SpeedEdit>(),    std::make_shared<StationingEdit>()};
  // Matched to the controls by index, so both lists have to keep the same order and length.
  const std::vector<QString> captions{
      "45 30 15 N", "120 0 0 W", "30.5",    "2500.75", "N 45 30 E", "24/12/26 09:30:00 AM",
      "1h 30m",     "12.345",    "-1234.5", "13.9",    "1250.5"};
  for (std::size_t i = 0; i < controls.size(); ++i) {
    ASSERT_EQ(controls[i]->SetCaption(captions[i]), Result::Ok);
    ASSERT_NE(controls[i]->InPlaceActivate(&container, QRect(10, 10 + static_cast<int>(i) * 40, 240, 32)), nullptr);
    const auto* editBox = controls[i]->Window()->findChild<QLineEdit*>();
    // A caption that its converter cannot read would leave the box empty, so this also proves that
    // each sample parses.
    EXPECT_FALSE(editBox->text().isEmpty()) << captions[i].toStdString();
  }
  const QImage picture = container.grab().toImage();
  // The picture is written only when the variable names a folder. Its saving is not checked, so
  // the test result does not depend on it.
  if (const QByteArray folder = qgetenv("CORVANE_PICTURES"); !folder.isEmpty()) {
    picture.save(QString::fromUtf8(folder) + "/converter-edit-controls.png");
  }
}

}  // namespace
}  // namespace valueconv
