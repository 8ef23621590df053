/*
 * Moves values between dialog edit fields and program variables, in the direction the exchange
 * object gives: loading fills the field, saving reads and checks it. Distances, heights, angles,
 * latitudes, longitudes and numbers share one routine that formats and parses through a converter,
 * while names, export names and plain reals have their own checks. Input that is refused ends in
 * FailWith, which does not return, so the caller's variable keeps its old value. Range errors are
 * reported separately, by matching the index in a check's result to a control.
 */
#include "cscore/ui/field_exchange.h"

#include "cscore/document/app_manager.h"
#include "cscore/records/range_result.h"
#include "framework/ui/message_box.h"
#include "platform/resources.h"
#include "platform/text/code_pages.h"

namespace cscore {
namespace {

constexpr TextId kNotANumber{235};
constexpr TextId kNotAnAngle{232};
constexpr TextId kNotALatitude{233};
constexpr TextId kNotALongitude{234};
constexpr TextId kPleaseEnterANumber{61713};

/// Shows why the field cannot be saved, unless the exchange is quiet, and abandons it.
[[noreturn]] void FailWith(framework::CDataExchange& dx, const QString& message) {
  // A quiet exchange skips the message but still fails. Callers rely on control never coming back,
  // for instance when they dereference a result right after testing it.
  if (!dx.IsQuiet()) framework::MessageBoxTextType(message, framework::MessageStyle::Warning);
  dx.Fail();
}

// What a blank field means: Unset maps it to kUnset in both directions, Read leaves it to the
// converter to accept or refuse.
enum class tEmpty { Unset, Read };

void ExchangeConverted(framework::CDataExchange& dx, ControlId id, double& value, tRealConverter& converter,
                       TextId notAValue, tEmpty empty) {
  dx.PrepareEditCtrl(id);
  Window& dialog = dx.Dialog();
  if (dx.IsLoading()) {
    if (empty == tEmpty::Unset && !IsSet(value)) {
      dialog.SetDlgItemText(id, QString());
      return;
    }
    // The converter may be the application's own, so its value is borrowed and put back on every
    // path out.
    const double held = converter.GetValue();
    (void)converter.SetValue(value);  // refuses only beyond 1e101, which no field takes in
    dialog.SetDlgItemText(id, converter.ToWideText());
    (void)converter.SetValue(held);  // cannot refuse: it held this value before
    return;
  }
  const QString text = dialog.GetDlgItemText(id);
  if (empty == tEmpty::Unset && text.trimmed().isEmpty()) {
    value = kUnset;
    return;
  }
  // With a converter that shows two decimals, 1.23456 appears as 1.23; if the text is still 1.23
  // on saving, the variable stays 1.23456. Typing 1.230 differs as text, so it is parsed and the
  // variable becomes 1.23.
  const double held = converter.GetValue();
  // A field left as it showed the value keeps the value exactly, not as rounded for the display.
  // SetValue answers true when it refuses the value.
  if (IsSet(value) && !converter.SetValue(value) && converter.ToWideText() == text) {
    (void)converter.SetValue(held);  // cannot refuse: it held this value before
    return;
  }
  const tConverterStatus status = converter.FromWideText(text);
  // Taken before the converter is restored, which would overwrite it. The restoring in turn has to
  // precede FailWith, since nothing after that call runs.
  const double read = converter.GetValue();
  (void)converter.SetValue(held);  // cannot refuse: it held this value before
  if (!status.IsOk()) FailWith(dx, platform::LoadResource(notAValue));
  value = read;
}

}  // namespace

void ExchangeWideText(framework::CDataExchange& dx, ControlId id, QString& text) {
  framework::DDX_Text(dx, id, text);
}

void ExchangeNarrowText(framework::CDataExchange& dx, ControlId id, QByteArray& text) {
  QString wide = platform::DecodeText(text);
  framework::DDX_Text(dx, id, wide);
  // Encoding happens on saving only, so loading never rewrites the caller's bytes.
  if (dx.IsSaving()) text = platform::EncodeText(wide);
}

void ExchangeName(framework::CDataExchange& dx, ControlId id, QString& name) {
  dx.PrepareEditCtrl(id);
  // Works on a copy, so a name that CheckName refuses never reaches the caller.
  QString text = name;
  ExchangeWideText(dx, id, text);
  if (!dx.IsSaving()) return;
  if (const auto fault = CheckName(text)) FailWith(dx, *fault);
  name = text;
}

void ExchangeExportName(framework::CDataExchange& dx, ControlId id, QByteArray& exportName) {
  dx.PrepareEditCtrl(id);
  QByteArray text = exportName;
  ExchangeNarrowText(dx, id, text);
  if (!dx.IsSaving()) return;
  if (const auto fault = CheckExportName(text)) FailWith(dx, *fault);
  exportName = text;
}

void ExchangeReal(framework::CDataExchange& dx, ControlId id, double& value) {
  dx.PrepareEditCtrl(id);
  if (dx.IsLoading()) {
    dx.Dialog().SetDlgItemText(id, FormatRealField(value));
    return;
  }
  const auto read = ReadRealField(dx.Dialog().GetDlgItemText(id));
  if (!read) FailWith(dx, platform::LoadResource(kPleaseEnterANumber));
  value = *read;
}

// A null converter selects the application's. A blank field saves as kUnset.
void ExchangeDistance(framework::CDataExchange& dx, ControlId id, double& value, tRealConverter* converter) {
  ExchangeConverted(dx, id, value, converter ? *converter : GetAppManager().GetDistanceConverter(), kNotANumber,
                    tEmpty::Unset);
}

void ExchangeHeight(framework::CDataExchange& dx, ControlId id, double& value, tRealConverter* converter) {
  ExchangeConverted(dx, id, value, converter ? *converter : GetAppManager().GetHeightConverter(), kNotANumber,
                    tEmpty::Unset);
}

// Unlike a distance or height, a blank field is parsed like other text, and the converter's status
// decides whether it fails.
void ExchangeAngle(framework::CDataExchange& dx, ControlId id, double& value, tRealConverter* converter) {
  ExchangeConverted(dx, id, value, converter ? *converter : GetAppManager().GetAngleConverter(), kNotAnAngle,
                    tEmpty::Read);
}

void ExchangeLatitude(framework::CDataExchange& dx, ControlId id, double& value, tRealConverter* converter) {
  ExchangeConverted(dx, id, value, converter ? *converter : GetAppManager().GetLatitudeConverter(), kNotALatitude,
                    tEmpty::Read);
}

void ExchangeLongitude(framework::CDataExchange& dx, ControlId id, double& value, tRealConverter* converter) {
  ExchangeConverted(dx, id, value, converter ? *converter : GetAppManager().GetLongitudeConverter(), kNotALongitude,
                    tEmpty::Read);
}

void ExchangeNumber(framework::CDataExchange& dx, ControlId id, double& value, tRealConverter* converter) {
  ExchangeConverted(dx, id, value, converter ? *converter : GetAppManager().GetNumberConverter(), kNotANumber,
                    tEmpty::Read);
}

// The order of ids must follow the indices of the check that made the result: for
// CheckObliqueMercatorParameters, index 1 is the false northing, so ids[1] must be its field. A
// negative index, or one beyond ids, shows nothing and returns null.
Window* ReportRangeError(Window& dialog, const tRangeResult& result, std::span<const ControlId> ids,
                         std::span<const tValueKind> kinds) {
  if (result.m_Index < 0 || static_cast<std::size_t>(result.m_Index) >= ids.size()) return nullptr;
  const auto index = static_cast<std::size_t>(result.m_Index);
  // kinds may be shorter than ids; with one entry, index 2 is reported as Plain.
  const tValueKind kind = index < kinds.size() ? kinds[index] : tValueKind::Plain;
  framework::MessageBoxTextType(RangeErrorMessage(result, kind), framework::MessageStyle::Warning);
  dialog.FocusDlgItem(ids[index]);
  return dialog.GetDlgItem(ids[index]);
}

}  // namespace cscore
