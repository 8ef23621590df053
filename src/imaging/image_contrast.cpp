#include <algorithm>
#include <cmath>
#include <optional>

#include "framework/ui/wait_cursor.h"
#include "imaging/image.h"
#include "platform/system/ui_thread.h"

// The contrast table, the histogram it is stretched over, and the colour tables of the bitmaps.
namespace imaging {
namespace {

constexpr int kLowestSetting = 1;
constexpr int kHighestSetting = 100;
constexpr int kNeutralSetting = 50;
constexpr int kGreyLevels = 256;
constexpr int kLargestLevel = 255;

/// The wait cursor belongs to the user-interface thread; a worker that builds a table shows none.
class WaitCursorOnUiThread {
 public:
  WaitCursorOnUiThread() {
    if (platform::IsUiThread()) m_cursor.emplace();
  }

 private:
  std::optional<platform::CWaitCursor> m_cursor;
};

/// The number of table entries for a bit depth; 0 for a depth without a table.
int ContrastTableSize(unsigned bitsPerPixel) {
  switch (bitsPerPixel) {
    case 1:
    case 2:
    case 4:
    case 8:
      return 1 << bitsPerPixel;
    default:
      return 0;
  }
}

}  // namespace

bool CImage::ComputeHistogram(int step) {
  constexpr unsigned kGreyBits = 8;
  if (GetBitsPerPixel() != kGreyBits || HasColorMap() || step < 1) return false;
  WaitCursorOnUiThread wait;
  m_histogram.SetRange(0, kLargestLevel, 1);
  std::vector<std::uint8_t> line(GetLineSizeInBytes());
  const auto stride = static_cast<unsigned>(step);
  for (unsigned row = 0; row < GetNumRows(); row += stride) {
    if (!ReadLine(row, line)) break;
    for (unsigned column = 0; column < GetNumColumns(); column += stride) m_histogram.Update(line[column]);
  }
  (void)m_histogram.ComputeStatistics();
  return true;
}

void CImage::SetContrast(int value) {
  if (value >= kLowestSetting && value <= kHighestSetting) m_contrast = value;
  (void)ContrastTableLinear();
}

void CImage::SetBrigthness(int value) {
  if (value >= kLowestSetting && value <= kHighestSetting) m_brightness = value;
  (void)ContrastTableLinear();
}

void CImage::SetDisplayType(DISPLAY_TYPE type) {
  if (type == m_displayType) return;
  if (type == DISPLAY_TYPE::Linear) (void)ContrastTableLinear();
  if (type == DISPLAY_TYPE::AutoLinear) (void)ContrastTableAutoLinear();
}

std::uint8_t CImage::TranslatePixelValue(int value) const {
  // The value times (1 + (contrast - 50) / 100), truncated. In whole numbers, as a factor such as 0.65 has no exact
  // binary form and would truncate 20 × 0.65 to 12.
  constexpr int kPerCent = 100;
  int level = value * (kPerCent + m_contrast - kNeutralSetting) / kPerCent;
  level += 2 * m_brightness - 2 * kNeutralSetting;
  return static_cast<std::uint8_t>(std::clamp(level, 0, m_maxPixelValue));
}

int CImage::ApplyContrastTable(int value) const {
  if (!m_contrastTable) return TranslatePixelValue(value);
  const auto& table = *m_contrastTable;
  const auto index = static_cast<std::size_t>(value % kGreyLevels);
  return index < table.size() ? table[index] : TranslatePixelValue(value);
}

std::optional<std::vector<std::uint8_t>> CImage::CreateContrastTable(int& maximum) const {
  const int size = ContrastTableSize(GetBitsPerPixel());
  if (size == 0) return std::nullopt;
  maximum = size - 1;
  return std::vector<std::uint8_t>(size);
}

std::optional<std::vector<std::uint8_t>> CImage::CopyContrastTable(int& maximum) const {
  if (!m_contrastTable || ContrastTableSize(GetBitsPerPixel()) == 0) return std::nullopt;
  maximum = m_maxPixelValue;
  return m_contrastTable;
}

bool CImage::ContrastTableLinear() {
  WaitCursorOnUiThread wait;
  m_contrastTable = CreateContrastTable(m_maxPixelValue);
  if (!m_contrastTable) return false;
  for (int value = 0; value <= m_maxPixelValue; ++value) (*m_contrastTable)[value] = TranslatePixelValue(value);
  m_displayType = DISPLAY_TYPE::Linear;
  return true;
}

// A stretch that fails keeps the table that was there, so the image is still drawn as before.
bool CImage::ContrastTableAutoLinear() {
  WaitCursorOnUiThread wait;
  int maximum = 0;
  std::optional<std::vector<std::uint8_t>> table = CreateContrastTable(maximum);
  if (!table) return false;
  const int bins = m_histogram.GetRangeNumValues();
  if (bins < 1) return false;

  // Twice the mean count of a bin: the tails that hold less than that are clipped.
  const std::uint32_t threshold = 2 * m_histogram.GetNumItems() / static_cast<std::uint32_t>(bins);
  int low = 0;
  int high = 0;
  if (threshold == 0) {
    if (!m_histogram.HasStatistics() || !m_histogram.GetMin(low) || !m_histogram.GetMax(high)) return false;
  } else {
    low = FirstValueBeyond(threshold, 0, m_histogram.GetRangeMaxValue(), 1);
    high = FirstValueBeyond(threshold, m_histogram.GetRangeMaxValue(), m_histogram.GetRangeMinValue(), -1);
  }
  if (high - low <= 0) return false;

  for (int value = 0; value <= maximum; ++value) {
    int level = maximum;
    if (value < low) level = 0;
    if (value >= low && value <= high) {
      level = static_cast<int>(std::lround(double(maximum) * (value - low) / (high - low)));
    }
    (*table)[value] = static_cast<std::uint8_t>(level);
  }
  m_contrastTable = std::move(table);
  m_maxPixelValue = maximum;
  m_displayType = DISPLAY_TYPE::AutoLinear;
  return true;
}

int CImage::FirstValueBeyond(std::uint32_t threshold, int from, int to, int direction) const {
  std::uint64_t sum = 0;
  int value = from;
  for (; direction > 0 ? value <= to : value >= to; value += direction) {
    std::uint32_t count = 0;
    (void)m_histogram.GetItem(value, count);
    sum += count;
    if (sum > threshold) return value;
  }
  return value - direction;
}

std::optional<ColorTable> CImage::CreateGrayScaleColorTable(int count, bool inverted) {
  if (count < 2 || count > kGreyLevels) return std::nullopt;
  const double step = double(kLargestLevel) / (count - 1);
  ColorTable table(count);
  double level = inverted ? kLargestLevel : 0;
  for (RGBQUAD& entry : table) {
    // The running value can fall a hair below a whole level, so it is truncated after a rounding guard.
    const auto grey = static_cast<std::uint8_t>(std::clamp(std::floor(level + 1e-9), 0.0, double(kLargestLevel)));
    entry = {grey, grey, grey, 0};
    level += inverted ? -step : step;
  }
  return table;
}

std::optional<ColorTable> CImage::CreateColorPallete() const {
  const int colors = GetColorMapNumColors();
  if (colors < 2) return std::nullopt;
  ColorTable table(colors);
  for (int index = 0; index < colors; ++index) table[index] = GetColor(index);
  return table;
}

RGBQUAD CImage::GetColor(int index) const {
  const int colors = GetColorMapNumColors();
  if (index < 0 || index >= colors) return {};
  const auto byte = [this](int at) { return static_cast<std::uint8_t>(m_colorMap[at] & 0xFF); };
  return {byte(2 * colors + index), byte(colors + index), byte(index), 0};
}

std::uint32_t CImage::GetColorEntry(int index) const {
  return index >= 0 && index < GetColorMapSize() ? m_colorMap[index] : 0;
}

}  // namespace imaging
