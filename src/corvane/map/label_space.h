#pragma once

#include <cstdint>
#include <vector>

#include <QRect>

class QRegion;

namespace corvane {

/// The pixels taken by the label boxes drawn so far, so that a new box, or a point's dot, is tested against them at a
/// cost that does not grow with the labels around it. Two boxes intersect when they share a pixel; a rectangle turned
/// inside out holds none. The pixels are kept as bits over the part of the picture that the boxes have reached.
class LabelSpace {
 public:
  /// Forgets every box; the bits keep their area, as the next group of labels lies in the same picture.
  void Clear();
  void Add(const QRegion& box);
  [[nodiscard]] bool Intersects(const QRect& rect) const;
  [[nodiscard]] bool Intersects(const QRegion& box) const;

 private:
  using Word = std::uint64_t;
  static constexpr int kWordBits = 64;
  /// How far the area reaches past a box that lies outside it, so that the labels near an edge seldom widen it again.
  static constexpr int kGrowthMargin = 256;
  /// The widest and tallest that the area grows, far past any screen: a box beyond it, such as a preview's label far
  /// off the map, is held apart and tested on its own.
  static constexpr int kWidestArea = 8192;

  void AddRect(const QRect& rect);
  void SetBits(const QRect& rect);
  [[nodiscard]] bool AnyBitIn(const QRect& rect) const;
  /// Widens the area to hold the rectangle, setting the bits of the boxes held so far afresh; false, with the area as
  /// it was, when that would make it wider or taller than `kWidestArea`.
  bool Cover(const QRect& rect);
  [[nodiscard]] std::size_t WordIndex(int row, int wordColumn) const;

  QRect m_area;
  int m_wordsPerRow = 0;
  std::vector<Word> m_bits;
  /// Every box held in the area, to set the bits of afresh when the area widens.
  std::vector<QRect> m_boxes;
  std::vector<QRect> m_farBoxes;
};

}  // namespace corvane
