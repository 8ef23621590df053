/*
 * Turns a solution type into display text, long or brief, through one shared switch. The two
 * public functions differ only in which member of a word pair they hand to it, so a type added to
 * the switch serves both lengths.
 */
#include "corvane/setup/results/solution_type_text.h"

#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

// Where both members hold the same id, the word has no shorter form.
struct Word {
  TextId full;
  TextId brief;
};

constexpr Word kUnknown{TextId{3585}, TextId{3585}};
constexpr Word kNoPosition{TextId{2286}, TextId{3205}};
constexpr Word kAutonomous{TextId{3559}, TextId{2733}};
constexpr Word kCode{TextId{2141}, TextId{2141}};
constexpr Word kFloat{TextId{1636}, TextId{1636}};
constexpr Word kFixed{TextId{3043}, TextId{2732}};
constexpr Word kNetwork{TextId{4633}, TextId{6179}};
constexpr Word kWideLane{TextId{3775}, TextId{6180}};
constexpr Word kUnusable{TextId{4614}, TextId{4615}};
constexpr Word kCorrectionService{TextId{3420}, TextId{3420}};

// The member pointer selects the full or brief text for every word looked up, including both
// halves of a two-word name.
QString NameOf(rtk::SolutionType type, bool hasBasePoint, TextId Word::*length) {
  const auto text = [length](const Word& word) { return LoadResourceString(word.*length); };
  const QString mark = hasBasePoint ? "" : "~";
  switch (type) {
    case rtk::SolutionType::NoPosition:
      return text(kNoPosition);
    case rtk::SolutionType::Autonomous:
      return text(kAutonomous);
    case rtk::SolutionType::Differential:
      return mark + text(kCode);
    case rtk::SolutionType::Float:
      return mark + text(kFloat);
    case rtk::SolutionType::Fixed:
      return mark + text(kFixed);
    case rtk::SolutionType::NetworkFloat:
      return mark + text(kNetwork) + ' ' + text(kFloat);
    case rtk::SolutionType::NetworkFixed:
      // Without a base point this reads "~", the network word, a space and the fixed word; the
      // mark stands once, before the whole name.
      return mark + text(kNetwork) + ' ' + text(kFixed);
    case rtk::SolutionType::WideLaneFixed:
      return mark + text(kWideLane);
    case rtk::SolutionType::Unusable:
      return text(kUnusable);
    case rtk::SolutionType::CodeDifferential:
      // Literal text, the same in both lengths and never marked.
      return "DGPS";
    case rtk::SolutionType::Sbas:
      return "SDGPS";
    case rtk::SolutionType::CorrectionService:
      return text(kCorrectionService);
    default:
      return text(kUnknown);
  }
}

}  // namespace

QString GetSolutionTypeText(rtk::SolutionType type, bool hasBasePoint) {
  return NameOf(type, hasBasePoint, &Word::full);
}

QString GetSolutionTypeShortText(rtk::SolutionType type, bool hasBasePoint) {
  return NameOf(type, hasBasePoint, &Word::brief);
}

}  // namespace corvane
