/*
 * Records occupied pixels as a bitmap, one bit a pixel and 64 to a word, over an area that widens
 * as boxes arrive. Adding a box first makes sure the area covers it, then sets its bits; a box the
 * area cannot take goes to a separate list. A query masks whole words of the bitmap and then goes
 * through that list one by one. Bit positions are relative to the area's top left corner, so
 * widening the area means rebuilding the bitmap from the boxes held.
 */
#include "corvane/map/label_space.h"

#include <algorithm>
#include <limits>

#include <QRegion>

namespace corvane {

void LabelSpace::Clear() {
  std::ranges::fill(m_bits, Word{0});
  m_boxes.clear();
  m_farBoxes.clear();
}

void LabelSpace::Add(const QRegion& box) {
  for (const QRect& rect : box) AddRect(rect);
}

void LabelSpace::AddRect(const QRect& rect) {
  if (!rect.isValid()) return;
  // Cover runs only when the area does not already hold the rectangle, and SetBits relies on this,
  // as it does no clipping of its own.
  if (!m_area.contains(rect) && !Cover(rect)) {
    m_farBoxes.push_back(rect);
    return;
  }
  m_boxes.push_back(rect);
  SetBits(rect);
}

bool LabelSpace::Cover(const QRect& rect) {
  // Measured in 64 bits, as a box may lie anywhere that an integer reaches.
  const bool hasArea = m_area.isValid();
  const std::int64_t left =
      std::min<std::int64_t>(hasArea ? m_area.left() : rect.left(), std::int64_t{rect.left()} - kGrowthMargin);
  const std::int64_t top =
      std::min<std::int64_t>(hasArea ? m_area.top() : rect.top(), std::int64_t{rect.top()} - kGrowthMargin);
  const std::int64_t right =
      std::max<std::int64_t>(hasArea ? m_area.right() : rect.right(), std::int64_t{rect.right()} + kGrowthMargin);
  const std::int64_t bottom =
      std::max<std::int64_t>(hasArea ? m_area.bottom() : rect.bottom(), std::int64_t{rect.bottom()} + kGrowthMargin);
  // Tested before any member changes, so a refusal leaves the area and its bits as they were.
  if (right - left + 1 > kWidestArea || bottom - top + 1 > kWidestArea) return false;
  // Its margin stops at the ends of the integers, the first of which stays out, as its negation would overflow.
  const auto clamped = [](std::int64_t pixel) {
    return static_cast<int>(
        std::clamp<std::int64_t>(pixel, std::numeric_limits<int>::min() + 1, std::numeric_limits<int>::max()));
  };
  const QRect wanted(QPoint(clamped(left), clamped(top)), QPoint(clamped(right), clamped(bottom)));
  if (!wanted.contains(rect)) return false;
  m_area = wanted;
  // Rounds up to whole words: a first box over columns 0 to 9 gives an area from -256 to 265,
  // which is 522 pixels and 9 words a row.
  m_wordsPerRow = (m_area.width() + kWordBits - 1) / kWordBits;
  m_bits.assign(static_cast<std::size_t>(m_wordsPerRow) * static_cast<std::size_t>(m_area.height()), Word{0});
  // The origin and the row length may both have changed, so the old bits cannot be kept. The
  // rectangle being added is not in this list yet; AddRect sets its bits afterwards.
  for (const QRect& held : m_boxes) SetBits(held);
  return true;
}

std::size_t LabelSpace::WordIndex(int row, int wordColumn) const {
  return static_cast<std::size_t>(row) * static_cast<std::size_t>(m_wordsPerRow) + static_cast<std::size_t>(wordColumn);
}

namespace {

/// The bits of a word from `first` to `last`, counted from its lowest.
std::uint64_t BitsBetween(int first, int last) {
  // Bits 3 to 5 give 0x38. Both ends must lie in 0 to 63, since shifting by 64 or more is
  // undefined.
  const std::uint64_t fromFirst = ~std::uint64_t{0} << first;
  const std::uint64_t toLast = ~std::uint64_t{0} >> (63 - last);
  return fromFirst & toLast;
}

/// Calls `visit(word, mask)` for each word of a row that the columns from `left` to `right` touch.
template <class Visit>
bool ForEachWordOf(int left, int right, Visit visit) {
  constexpr int kBits = 64;
  const int firstWord = left / kBits;
  const int lastWord = right / kBits;
  for (int word = firstWord; word <= lastWord; ++word) {
    // Only the end words are partial: columns 60 to 130 take bits 60 to 63 of word 0, all of word
    // 1 and bits 0 to 2 of word 2.
    const int first = word == firstWord ? left % kBits : 0;
    const int last = word == lastWord ? right % kBits : kBits - 1;
    if (visit(word, BitsBetween(first, last))) return true;
  }
  return false;
}

}  // namespace

void LabelSpace::SetBits(const QRect& rect) {
  const QRect local = rect.translated(-m_area.topLeft());
  for (int row = local.top(); row <= local.bottom(); ++row) {
    ForEachWordOf(local.left(), local.right(), [&](int word, Word mask) {
      m_bits[WordIndex(row, word)] |= mask;
      // Returning true would end the walk early and leave the rest of the row unset.
      return false;
    });
  }
}

bool LabelSpace::AnyBitIn(const QRect& rect) const {
  // No box reaches a pixel outside the area.
  const QRect local = rect.intersected(m_area).translated(-m_area.topLeft());
  if (local.isEmpty()) return false;
  for (int row = local.top(); row <= local.bottom(); ++row) {
    const bool taken = ForEachWordOf(local.left(), local.right(),
                                     [&](int word, Word mask) { return (m_bits[WordIndex(row, word)] & mask) != 0; });
    if (taken) return true;
  }
  return false;
}

bool LabelSpace::Intersects(const QRect& rect) const {
  if (!rect.isValid()) return false;
  // With no boxes held every bit is clear, so the scan is skipped.
  if (!m_boxes.empty() && AnyBitIn(rect)) return true;
  return std::ranges::any_of(m_farBoxes, [&](const QRect& far) { return far.intersects(rect); });
}

bool LabelSpace::Intersects(const QRegion& box) const {
  return std::ranges::any_of(box, [&](const QRect& rect) { return Intersects(rect); });
}

}  // namespace corvane
