/*
 * Compares boxes within a tolerance and marks a box as invalid. The tolerance is one atomic value
 * for all boxes, so changing it alters the tests of boxes that already exist.
 */
#include "geometry/bounding_box.h"

namespace geometry {
namespace {

constexpr double kLargest = CRect2D::kLargest;

}  // namespace

std::atomic<double> CBoundingBox::m_dEpsilon = 1.0;

void CBoundingBox::Invalidate() {
  Set(kLargest, kLargest, kLargest, kLargest);
}

bool CBoundingBox::IsValid() const {
  return MinX() != kLargest || MinY() != kLargest || MaxY() != kLargest;
}

void CBoundingBox::Scale(double factor) {
  // The coordinates are multiplied, so the box moves as well as grows: sides at 10 and 20 become
  // 20 and 40 for a factor of 2.
  for (double* side : {&m_rect.minX, &m_rect.maxX, &m_rect.minY, &m_rect.maxY}) *side *= factor;
}

bool CBoundingBox::Inside(const CBoundingBox& other) const {
  const CRect2D outer = other.Widened();
  // The comparisons are strict, so a side that lies exactly one tolerance beyond the other box
  // already fails.
  return MinX() > outer.minX && MaxX() < outer.maxX && MinY() > outer.minY && MaxY() < outer.maxY;
}

bool CBoundingBox::Against(const CBoundingBox& other) const {
  const auto near = [](double a, double b) { return std::abs(a - b) <= m_dEpsilon; };
  return near(MaxX(), other.MaxX()) || near(MinX(), other.MinX()) || near(MaxY(), other.MaxY()) ||
         near(MinY(), other.MinY());
}

CRect2D CBoundingBox::Widened() const {
  // Works on a copy, so the tolerance never builds up in the stored box.
  CRect2D widened = m_rect;
  widened.InflateRect(m_dEpsilon, m_dEpsilon);
  return widened;
}

}  // namespace geometry
