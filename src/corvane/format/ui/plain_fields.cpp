/*
 * Exchanges plain numbers, texts and names between dialog controls and members, in the direction
 * that the CDataExchange tells. Integers and full-precision reals go straight through the control,
 * while reals with a set number of decimals go through a MeasuredField, which keeps the stored
 * value where the shown text was not edited. Checks follow the reading of the text and end in
 * FailDataExchange when they refuse it. The code relies on that call not returning, since the
 * lines after it use the value as a good one.
 */
#include "corvane/format/ui/plain_fields.h"

#include <limits>
#include <utility>

#include "corvane/format/format_settings.h"
#include "corvane/format/number_format.h"
#include "corvane/format/ui/measured_field.h"
#include "corvane/format/unit_names.h"
#include "corvane/format/value_parser.h"
#include "corvane/jobdata/pictures/still_picture_buffer.h"
#include "corvane/jobdata/point_names.h"
#include "framework/files/file_operations.h"
#include "framework/files/path_names.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "platform/text/numbers.h"
#include "platform/unset.h"

namespace corvane {
namespace {

constexpr TextId kBadLayerName{1316};
constexpr TextId kNotPositive{1318};
constexpr TextId kPaddedOutOfRange{1496};
constexpr TextId kBadFileName{2308};
constexpr TextId kNameHasFolder{2309};
constexpr TextId kNoSuchFolder{3217};
constexpr TextId kTextTooLong{3218};
constexpr TextId kBadTestFileName{3573};
constexpr TextId kNoPicture{5055};
constexpr TextId kNone{5713};
constexpr TextId kNotAWholeNumber{61712};
constexpr TextId kNotAReal{61713};
constexpr TextId kNotAByte{61718};
constexpr TextId kNotUnsigned{61719};

constexpr int kMaxPathLength = 260;
constexpr int kMaxTestFileNameLength = 8;
constexpr double kMinScaleFactor = 0.1;
constexpr double kMaxScaleFactor = 1e4;
constexpr double kMinPositive = 0.001;
constexpr double kMaxPositive = 1e8;

template <typename Integer>
void ExchangeInteger(CDataExchange& dx, ControlId id, Integer& value, TextId message, int width = 0) {
  Window& control = dx.PrepareEditCtrl(id);
  if (dx.IsLoading()) {
    // Padding never cuts: with width 2, 7 becomes 07 and 123 stays 123. Width 0 adds nothing.
    control.SetWindowText(QString::number(value).rightJustified(width, u'0'));
    return;
  }
  const std::optional<qint64> number = ParseWideInteger(control.GetWindowText());
  // Parsing into 64 bits lets the range test see the number as typed: 300 for a byte is refused,
  // where a bare cast would store 44. The member is assigned only after this test.
  if (!number || !std::in_range<Integer>(*number)) FailDataExchange(dx, message);
  value = static_cast<Integer>(*number);
}

template <typename Real>
void ExchangeReal(CDataExchange& dx, ControlId id, Real& value) {
  using Limits = std::numeric_limits<Real>;
  Window& control = dx.PrepareEditCtrl(id);
  if (dx.IsLoading()) {
    // digits10 is 6 for a float and 15 for a double, so a float of 0.1 shows as 0.1 and not as
    // 0.100000001.
    control.SetWindowText(QString::number(value, 'g', Limits::digits10));
    return;
  }
  const std::optional<double> number = ParseReal(control.GetWindowText());
  // The limit matters for float: a double such as 1e39 does not fit, and casting it would be
  // undefined.
  if (!number || std::abs(*number) > Limits::max()) FailDataExchange(dx, kNotAReal);
  value = static_cast<Real>(*number);
}

// A null `check` becomes an empty std::function, which MeasuredField::Exchange skips. As a message
// is set, a refused text fails the exchange, so callers can drop the result of Exchange.
MeasuredField RealField(int decimals, void (*check)(CDataExchange&, double) = nullptr) {
  // The lambda for `format` holds `decimals` by value because it is called after this function has
  // returned.
  return {.parse = [](const QString& text) { return AsTyped(ParseReal(text)); },
          .format = [decimals](double value) { return FormatNumber(value, decimals, kEditForm); },
          .check = check,
          .message = kNotANumber};
}

void CheckPositive(CDataExchange& dx, double value) {
  // Both limits are themselves accepted. The test is written for what passes, so a NaN, for which
  // each comparison is false, falls through to the failure.
  if (value >= kMinPositive && value <= kMaxPositive) return;
  FailDataExchangeText(dx, FormatResourceToString(kNotPositive, FormatNumber(kMaxPositive, 0)));
}

/// Adds the pictures that the list lacks, and steps the selection on, so that a picture just taken is the one shown.
void FillPictureCombo(CCustomComboBox& combo, const CStillPictureBuffer& pictures) {
  // Taken before entries are deleted and added, because the step at the end starts from the
  // selection that the surveyor last saw.
  const int selected = combo.GetCurSel();
  const QString placeholder = LoadResourceString(kNoPicture);
  // Each deletion shifts the entries behind it, so the search starts again from the top until no
  // placeholder is left.
  for (int index = 0; (index = combo.FindStringExact(-1, placeholder)) >= 0;) combo.DeleteString(index);
  for (const QString& name : pictures.GetPictureNames()) {
    if (combo.FindStringExact(-1, name) < 0) combo.AddString(name);
  }
  // With four entries, selection 1 moves to 2 and selection 3 wraps to 0. No selection, -1, leads
  // to the first entry.
  if (combo.GetCount() > 0) combo.SetCurSel((selected + 1) % combo.GetCount());
}

}  // namespace

void DDX_TextByte(CDataExchange& dx, ControlId id, std::uint8_t& value) {
  ExchangeInteger(dx, id, value, kNotAByte);
}

void DDX_TextShort(CDataExchange& dx, ControlId id, std::int16_t& value) {
  ExchangeInteger(dx, id, value, kNotAWholeNumber);
}

void DDX_TextInt(CDataExchange& dx, ControlId id, int& value) {
  ExchangeInteger(dx, id, value, kNotAWholeNumber);
}

void DDX_TextUInt(CDataExchange& dx, ControlId id, unsigned& value) {
  ExchangeInteger(dx, id, value, kNotUnsigned);
}

void DDX_TextFloat(CDataExchange& dx, ControlId id, float& value) {
  ExchangeReal(dx, id, value);
}

void DDX_TextDouble(CDataExchange& dx, ControlId id, double& value) {
  ExchangeReal(dx, id, value);
}

void DDX_PaddedUShort(CDataExchange& dx, ControlId id, std::uint16_t& value, int minimum, int maximum, int width) {
  // The exchange goes through an unsigned, wider than the member, so that 70000 reaches the range
  // test below and gets the message that names both bounds. A negative number is already refused
  // by ExchangeInteger.
  unsigned number = value;
  ExchangeInteger(dx, id, number, kNotUnsigned, width);
  // The bounds are signed and the number is not. A plain comparison would turn a minimum of -1
  // into 4294967295 and refuse nearly everything; std::cmp_less compares the true values.
  if (dx.IsSaving() && (std::cmp_less(number, minimum) || std::cmp_greater(number, maximum))) {
    const auto padded = [width](int bound) { return QString::number(bound).rightJustified(width, u'0'); };
    FailDataExchangeText(dx, FormatResourceToString(kPaddedOutOfRange, padded(minimum), padded(maximum)));
  }
  // Loses nothing as long as the caller's `maximum` is at most 65535.
  value = static_cast<std::uint16_t>(number);
}

void DDX_ComboInt(CDataExchange& dx, ControlId id, int& value) {
  if (dx.IsSaving()) {
    // A stored value that the list does not offer shows nothing chosen; it stays as it was rather than becoming 0.
    int chosen = -1;
    DDX_ComboIndex(dx, id, chosen);
    if (chosen < 0) return;
  }
  QString text = QString::number(value);
  // The number travels as text and is matched exactly, so the list entries must be spelled as
  // QString::number writes them: 5, not 05.
  DDX_ComboStringExact(dx, id, text);
  value = ToInt(text);
}

void DDX_Real(CDataExchange& dx, ControlId id, double& value, int decimals) {
  RealField(decimals).Exchange(dx, id, value);
}

void DDX_OptionalReal(CDataExchange& dx, ControlId id, double& value, int decimals) {
  MeasuredField field = RealField(decimals);
  // Only the parser is replaced; format and message stay those of RealField. Just an empty text
  // gives kUnset, while one of spaces goes to ParseReal.
  field.parse = [](const QString& text) { return AsTyped(text.isEmpty() ? kUnset : ParseReal(text)); };
  field.Exchange(dx, id, value);
}

void DDX_ScaleFactor(CDataExchange& dx, ControlId id, double& value, int decimals) {
  RealField(decimals, DDV_ScaleFactorRange).Exchange(dx, id, value);
}

void DDV_ScaleFactorRange(CDataExchange& dx, double value) {
  DDV_MinMaxValue(dx, value, kMinScaleFactor, kMaxScaleFactor);
}

void DDX_PositiveReal(CDataExchange& dx, ControlId id, double& value) {
  RealField(GetFormatSettings().m_distance, CheckPositive).Exchange(dx, id, value);
}

void DDX_LongText(CDataExchange& dx, ControlId id, QString& text) {
  const bool read = EditField(dx, id, kMaxLongTextLength).Exchange(text);
  // The length is tested only for a text that was read, so a stored text that is too long still
  // loads.
  if (read && text.size() > kMaxLongTextLength) FailDataExchange(dx, kTextTooLong);
}

void DDX_DescriptionText(CDataExchange& dx, ControlId id, QString& text, const std::function<void()>& expandCodes) {
  // The codes must be expanded before DDX_LongText reads the control, so that the member gets the
  // expanded text and the length limit applies to it. Nothing is expanded when the field is not
  // read.
  if (EditField(dx, id, kMaxLongTextLength).IsRead()) expandCodes();
  DDX_LongText(dx, id, text);
}

void DDX_FolderPath(CDataExchange& dx, ControlId id, QString& path) {
  if (EditField(dx, id, kMaxPathLength).Exchange(path) && !FolderExists(path)) FailDataExchange(dx, kNoSuchFolder);
}

void DDX_FileName(CDataExchange& dx, ControlId id, QString& name) {
  DDX_Text(dx, id, name);
  if (dx.IsLoading()) return;

  name = name.trimmed();
  if (!GetFolderFromPath(name).isEmpty()) FailDataExchange(dx, kNameHasFolder);
  // The program folder serves only to try the name out; the member keeps the bare name. Emptiness
  // needs its own test, since otherwise the folder path alone would be tried.
  if (name.isEmpty() || !CanCreateFile(GetProgramFolder() + name)) FailDataExchange(dx, kBadFileName);
}

void DDX_TestFileName(CDataExchange& dx, ControlId id, QString& name) {
  DDX_Text(dx, id, name);
  DDV_MaxChars(dx, name, kMaxTestFileNameLength);
  if (dx.IsLoading()) return;

  // Unlike DDX_FileName this does not trim the name. The extension is added for the trial only, so
  // it neither counts towards the eight characters nor ends up in the member.
  const bool plainName = !name.isEmpty() && GetFolderFromPath(name).isEmpty();
  if (!plainName || !CanCreateFile(GetProgramFolder() + name + ".tst")) FailDataExchange(dx, kBadTestFileName);
}

void DDX_LayerName(CDataExchange& dx, ControlId id, QString& name) {
  DDX_Text(dx, id, name);
  DDV_MaxChars(dx, name, kMaxLayerNameLength);
  // The length is checked before trimming, so spaces around the name count towards it. Trimming
  // also runs on loading and can change the member then, while the validity test waits for saving.
  name = name.trimmed();
  if (dx.IsSaving() && !IsValidLayerName(name)) FailDataExchange(dx, kBadLayerName);
}

void DDX_StillPictureChoice(CDataExchange& dx, ControlId id, const CStillPictureBuffer& pictures) {
  if (dx.IsSaving()) return;

  auto& combo = dx.Dialog().Item<CCustomComboBox>(id);
  // With new or stored pictures the list is filled. With none of any kind the entry for no picture
  // is selected. When there are only pictures to remove, the combo box is left as it is.
  if (pictures.HasNewPictures() || pictures.HasStoredPictures()) {
    FillPictureCombo(combo, pictures);
  } else if (!pictures.HasPicturesToRemove()) {
    combo.SelectStringExact(-1, LoadResourceString(kNone));
  }
}

void DDX_DistanceUnitLabel(CDataExchange& dx, ControlId id) {
  if (dx.IsLoading()) dx.Dialog().SetDlgItemText(id, GetDistanceUnitName());
}

}  // namespace corvane
