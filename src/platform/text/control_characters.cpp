#include "platform/text/control_characters.h"

#include <algorithm>

namespace platform {

bool HoldsControlCharacter(QStringView text) {
  return std::ranges::any_of(text, [](QChar character) {
    return character.category() == QChar::Other_Control && character != u'\t' && character != u'\n' &&
           character != u'\r';
  });
}

bool IsPlainLine(QStringView text) {
  return std::ranges::none_of(text, [](QChar character) { return character.category() == QChar::Other_Control; });
}

}  // namespace platform
