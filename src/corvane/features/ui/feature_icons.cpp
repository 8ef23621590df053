/*
 * Chooses the glyph for a feature's kind, a linework action or a command text.
 * GetLineworkCommandIcon joins them: the command text decides first, and the code's type only when
 * no control code is found in it.
 */
#include "corvane/features/ui/feature_icons.h"

#include <ranges>

#include "framework/text/resource_strings.h"
#include "platform/ui/icons.h"

namespace corvane {
namespace {

constexpr TextId kNoCommand{6516};

/// The glyph of each action, from Start to 3PtRect.
constexpr const char* kActionGlyphs[] = {"play_arrow", "stop",     "redo", "undo",        "panorama_fish_eye",
                                         "adjust",     "link_off", "link", "crop_square", "crop_din"};

QIcon Glyph(const char* name) {
  return GlyphIcon(QString::fromLatin1(name));
}

}  // namespace

QIcon GetFeatureKindIcon(const CKdlFeatureDefinition* feature) {
  switch (feature ? feature->type : FeatureType::NotInLibrary) {
    case FeatureType::Point:
      return Glyph("place");
    case FeatureType::Line:
      return Glyph("timeline");
    case FeatureType::Polygon:
      return Glyph("pentagon");
    default:
      return Glyph("category");
  }
}

QIcon GetLineworkActionIcon(LineworkAction action) {
  const auto index = static_cast<std::size_t>(action);
  // The table has no entry for 0, so action 1 takes index 0, play_arrow, and action 10 takes index
  // 9, crop_din; 0 and anything past 10 get the plain line.
  if (index == 0 || index > std::size(kActionGlyphs)) return Glyph("show_chart");
  return Glyph(kActionGlyphs[index - 1]);
}

QIcon GetNoCommandIcon() {
  return Glyph("label_off");
}

QIcon GetOtherCommandIcon() {
  return Glyph("help_outline");
}

QIcon GetLineworkCommandIcon(const CKdlData* library, FeatureType type, const QString& command,
                             LineworkAction& action) {
  action = LineworkAction::None;
  if (command.trimmed().compare(LoadResourceString(kNoCommand), Qt::CaseInsensitive) == 0) return GetNoCommandIcon();
  const QString upper = command.toUpper();
  if (library && !upper.trimmed().isEmpty()) {
    for (const CKdlControlCode& controlCode : library->ControlCodes() | std::views::reverse) {
      // An empty control code is contained in every text and would always match, so it is passed
      // over. Going from the back, with C listed before CR the text CR is taken as CR and not as
      // C.
      if (!controlCode.code.isEmpty() && upper.contains(controlCode.code.toUpper())) {
        action = controlCode.action;
        return GetLineworkActionIcon(action);
      }
    }
  }
  switch (type) {
    case FeatureType::NotInLibrary:
    case FeatureType::Line:
    case FeatureType::Polygon:
      return GetLineworkActionIcon(LineworkAction::None);
    case FeatureType::Point:
      return GetNoCommandIcon();
  }
  // Reached only by a type outside the four cases.
  return GetOtherCommandIcon();
}

}  // namespace corvane
