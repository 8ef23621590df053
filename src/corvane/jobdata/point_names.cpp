#include "corvane/jobdata/point_names.h"

#include <algorithm>
#include <cstdint>

namespace corvane {
namespace {

constexpr QStringView kForbiddenInPointNames = u"$%&[\\]{}";
constexpr char16_t kLastLatin1 = 0xFF;

bool IsDigit(QChar character) {
  return character >= u'0' && character <= u'9';
}

QStringView LeadingDigits(QStringView text) {
  return {text.begin(), std::find_if_not(text.begin(), text.end(), IsDigit)};
}

QStringView TrailingDigits(QStringView text) {
  return {std::find_if_not(text.rbegin(), text.rend(), IsDigit).base(), text.end()};
}

int CompareDigitRuns(QStringView a, QStringView b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  const auto [left, right] = std::ranges::mismatch(a, b);
  return left == a.end() ? 0 : left->unicode() < right->unicode() ? -1 : 1;
}

/// The character in capitals. Names are mostly ASCII, which is turned without Unicode's tables; the indexes compare
/// names at every look-up.
char16_t UpperOf(QChar character) {
  constexpr char16_t kFirstBeyondAscii = 0x80;
  constexpr char16_t kCaseOffset = u'a' - u'A';
  const char16_t code = character.unicode();
  if (code >= kFirstBeyondAscii) return character.toUpper().unicode();
  return code >= u'a' && code <= u'z' ? static_cast<char16_t>(code - kCaseOffset) : code;
}

bool IsAllowedInPointName(QChar character) {
  return character.unicode() <= kLastLatin1 && character.category() != QChar::Other_Control && !character.isSpace() &&
         !kForbiddenInPointNames.contains(character);
}

/// The number at the end of a name. Its 32 digits do not fit one integer, so it is held as two halves.
class NameNumber {
 public:
  explicit NameNumber(QStringView digits)
      : m_upper(digits.chopped(std::min(digits.size(), kHalfDigits)).right(kHalfDigits).toLongLong()),
        m_lower(digits.right(kHalfDigits).toLongLong()) {}

  void Add(int step) {
    m_lower += step;
    const int carry = m_lower < 0 ? -1 : m_lower >= kHalfRange ? 1 : 0;
    m_lower -= carry * kHalfRange;
    m_upper += carry;
    if (m_upper < 0 || m_upper >= kHalfRange || (m_upper == 0 && m_lower == 0)) {
      m_upper = 0;
      m_lower = 1;
    }
  }

  [[nodiscard]] QString ToText() const {
    const QString lower = QString::number(m_lower);
    return m_upper == 0 ? lower : QString::number(m_upper) + lower.rightJustified(kHalfDigits, u'0');
  }

 private:
  static constexpr qsizetype kHalfDigits = 16;
  static constexpr std::int64_t kHalfRange = 10'000'000'000'000'000;

  std::int64_t m_upper;
  std::int64_t m_lower;
};

}  // namespace

int ComparePointNames(QStringView a, QStringView b) {
  while (!a.isEmpty() && !b.isEmpty()) {
    qsizetype compared = 1;
    int order = 0;
    if (IsDigit(a.front()) && IsDigit(b.front())) {
      const QStringView digits = LeadingDigits(a);
      compared = digits.size();
      order = CompareDigitRuns(digits, LeadingDigits(b));
    } else {
      order = UpperOf(a.front()) - UpperOf(b.front());
    }
    if (order != 0) return order;
    a = a.sliced(compared);
    b = b.sliced(compared);
  }
  return static_cast<int>(a.size() - b.size());
}

std::size_t HashPointName(QStringView name) {
  // FNV-1a over the characters in capitals, which is what equal names share: digits compare as they stand.
  constexpr std::uint64_t kOffsetBasis = 14695981039346656037ULL;
  constexpr std::uint64_t kPrime = 1099511628211ULL;
  std::uint64_t hash = kOffsetBasis;
  for (const QChar character : name) hash = (hash ^ UpperOf(character)) * kPrime;
  return static_cast<std::size_t>(hash);
}

bool IsValidPointName(QStringView name) {
  return name.size() <= kMaxPointNameLength && std::ranges::all_of(name, IsAllowedInPointName) &&
         std::ranges::any_of(name, [](QChar character) { return character != u'0'; });
}

bool IsValidControlPointName(QStringView name) {
  return name.startsWith(kControlPointPrefix) && IsValidPointName(name.sliced(1));
}

bool HasNonDigitName(QStringView name) {
  return !std::ranges::all_of(name, IsDigit);
}

bool IsGnssCompanionName(QStringView name) {
  return name.contains(u"_GNSS") || name.contains(u"_GPS");
}

bool IsValidLayerName(QStringView name) {
  return !name.isEmpty() && name.size() <= kMaxLayerNameLength && !name.front().isSpace() && !name.back().isSpace() &&
         std::ranges::all_of(name, [](QChar character) { return character.isPrint(); });
}

QString StepPointName(QStringView name, int step) {
  // An empty name counts as 1, and a name ending in a letter gets the number 1 (at full length it becomes 1 itself);
  // the step then counts on from that 1, so that after A comes A2 and after an empty name 2.
  if (name.isEmpty() || name.back().isLetter()) {
    const bool keepsText = !name.isEmpty() && name.size() < kMaxPointNameLength;
    return StepPointName((keepsText ? name.toString() : QString()) + u'1', step);
  }
  const QStringView digits = TrailingDigits(name);
  NameNumber number(digits);
  number.Add(step);
  const QString numberText = number.ToText();
  return name.chopped(digits.size()).left(kMaxPointNameLength - numberText.size()).toString() + numberText;
}

}  // namespace corvane
