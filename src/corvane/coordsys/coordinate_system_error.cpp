/*
 * Turns a failed coordinate-system operation into readable text. Two constant tables drive it: one
 * maps ranges of result codes to resource texts, the other maps kinds of failure to a text and to
 * the way the result's text joins it. Formatting looks up the kind first and then, if that kind
 * allows it, the result code. Nothing is kept between calls, and a kind or code without an entry
 * gets a fallback instead of an error.
 */
#include "corvane/coordsys/coordinate_system_error.h"

#include <algorithm>

#include "platform/resources.h"

namespace corvane {
namespace {

/// Consecutive codes with consecutive texts.
struct ResultTexts {
  std::uint32_t first;
  std::uint32_t last;
  TextId firstText;
};

// Ranges must not overlap, as the first match wins, and each needs an unbroken run of texts. Codes
// that differ only in the top bit are separate entries: 0x8111000E gives 17107, but 0x0111000E
// gives 17108.
constexpr ResultTexts kResultTexts[] = {
    {0x81110001, 0x81110001, TextId{17093}}, {0x81110003, 0x8111000B, TextId{17095}},
    {0x8111000C, 0x8111000E, TextId{17105}}, {0x81110010, 0x81110015, TextId{17110}},
    {0x81110016, 0x8111001B, TextId{17120}}, {0x8111001E, 0x8111001F, TextId{17118}},
    {0x81110022, 0x81110022, TextId{17116}}, {0x81110023, 0x81110025, TextId{17127}},
    {0x01110002, 0x01110002, TextId{17094}}, {0x0111000E, 0x0111000F, TextId{17108}},
    {0x0111001C, 0x0111001C, TextId{17126}}, {0x0111001D, 0x0111001D, TextId{17117}},
    {0x01110026, 0x01110028, TextId{17130}}, {0x81150001, 0x81150004, TextId{17133}},
    {0x81150006, 0x8115000B, TextId{17137}}, {0x8115000D, 0x8115000E, TextId{17144}},
    {0x81150010, 0x81150013, TextId{17147}}, {0x81150015, 0x81150015, TextId{17152}},
    {0x8115001B, 0x8115001C, TextId{17157}}, {0x0115000C, 0x0115000C, TextId{17143}},
    {0x0115000F, 0x0115000F, TextId{17146}}, {0x01150014, 0x01150014, TextId{17151}},
    {0x01150017, 0x0115001A, TextId{17153}}, {0x81160001, 0x81160003, TextId{17185}},
    {0x81200000, 0x81200000, TextId{17159}}, {0x81200001, 0x81200001, TextId{17109}},
    {0x80040004, 0x80040008, TextId{17188}},
};

/// How the text of the result follows that of the kind.
enum class Detail { Directly, AfterBlank, Never };

struct KindText {
  ProjectionErrorKind kind;
  TextId text;
  Detail detail = Detail::Directly;
};

using Kind = ProjectionErrorKind;

// Used for a kind that kKindTexts lacks, such as None or General. Its detail stays Directly, so
// the result's text still follows.
constexpr KindText kAnyOtherKind{Kind::General, TextId{17005}};
constexpr KindText kKindTexts[] = {
    {Kind::NoCoordinateSystem, TextId{17006}, Detail::Never},
    {Kind::RecordNotBuilt, TextId{17007}},
    {Kind::NoRecordSelected, TextId{17008}, Detail::Never},
    {Kind::DatabaseNotRead, TextId{17010}},
    {Kind::DatabaseNotWritten, TextId{17011}},
    {Kind::RecordNotFound, TextId{17012}},
    {Kind::NoDatum, TextId{17212}},
    {Kind::DatumNotFound, TextId{17092}, Detail::AfterBlank},
    {Kind::CalibrationNotApplied, TextId{17174}},
    {Kind::OutsideGrid, TextId{17227}},
    {Kind::GridUnreadable, TextId{17227}},
    {Kind::GeoidNotRemoved, TextId{17090}, Detail::AfterBlank},
    {Kind::GeoidFileDeclined, TextId{17091}, Detail::Never},
    {Kind::OrientationConflict, TextId{17037}},
    {Kind::ZoneNotRead, TextId{17038}},
    {Kind::DatumNotRead, TextId{17039}},
    {Kind::TransformerNotSetUp, TextId{17015}},
    {Kind::ZoneFilesMissing, TextId{17040}, Detail::Never},
    {Kind::DatumFilesMissing, TextId{17041}, Detail::Never},
    {Kind::GeoidFileMissing, TextId{17042}, Detail::Never},
    {Kind::BlockRefused, TextId{17016}, Detail::Never},
    {Kind::ConversionFailed, TextId{17017}},
    {Kind::CalibrationConversionFailed, TextId{17017}},
    {Kind::NoHorizontalPairs, TextId{17104}},
    {Kind::NoVerticalPairs, TextId{17172}},
    {Kind::NoRotationAndScale, TextId{17164}},
    {Kind::NoInclinedPlane, TextId{17173}},
    {Kind::RecordNotCopiedToJob, TextId{17229}},
};

}  // namespace

QString GetCoordinateSystemErrorText(ResultCode result) {
  // Unsigned, so that codes from 0x80000000 up compare correctly with the bounds in the table.
  const auto code = static_cast<std::uint32_t>(result);
  for (const auto& [first, last, firstText] : kResultTexts) {
    // The offset within the range picks the text: 0x81110005 is 2 past 0x81110003, so 17095
    // becomes 17097.
    if (code >= first && code <= last) return LoadResource(TextId(firstText.number + code - first));
  }
  return {};
}

QString FormatCoordinateSystemError(ProjectionErrorKind kind, ResultCode result) {
  const auto* found = std::ranges::find(kKindTexts, kind, &KindText::kind);
  const KindText& entry = found == std::end(kKindTexts) ? kAnyOtherKind : *found;
  const QString context = LoadResource(entry.text);
  if (entry.detail == Detail::Never) return context;
  // Directly adds no separator, so any gap has to come from the texts themselves. An unlisted code
  // adds an empty string.
  return context + (entry.detail == Detail::AfterBlank ? " " : "") + GetCoordinateSystemErrorText(result);
}

}  // namespace corvane
