/*
 * Keeps one run of consecutive, equally long lines in a single buffer. A load sets the metrics,
 * which size the buffer, and then fills it; a source that is too short flushes everything, so no
 * half-filled run is left behind.
 */
#include "imaging/tiff/image_cache.h"

#include <algorithm>

#include "platform/files/file.h"

namespace imaging {

void ImageCache::SetMetrics(std::uint32_t firstLine, std::uint32_t numLines, std::size_t lineLength) {
  m_firstLine = firstLine;
  m_numLines = numLines;
  // The last line is inclusive: 5 lines from 10 end at 14. With no lines, the zero size in use
  // keeps IsInCache false.
  m_lastLine = numLines > 0 ? firstLine + numLines - 1 : firstLine;
  m_lineLength = lineLength;
  m_sizeInUse = std::size_t{numLines} * lineLength;
  // The old block is freed before the larger one is allocated, so the two never exist together and
  // no stale bytes are copied.
  if (m_buffer.size() < m_sizeInUse) {
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    m_buffer.resize(m_sizeInUse);
  }
}

bool ImageCache::Load(std::span<const std::uint8_t> block, std::uint32_t firstLine, std::uint32_t numLines,
                      std::size_t lineLength) {
  // An empty block leaves the earlier run cached, unlike a short one.
  if (block.empty()) return false;
  SetMetrics(firstLine, numLines, lineLength);
  if (block.size() < m_sizeInUse) {
    Flush();
    return false;
  }
  std::copy_n(block.begin(), m_sizeInUse, m_buffer.begin());
  return true;
}

bool ImageCache::LoadFromFile(platform::File& file, std::uint32_t firstLine, std::uint32_t numLines,
                              std::size_t lineLength) {
  if (!file.IsOpen()) return false;
  SetMetrics(firstLine, numLines, lineLength);
  const std::span<std::uint8_t> buffer = GetBuffer();
  const auto got = file.Read({reinterpret_cast<char*>(buffer.data()), buffer.size()});
  if (!got || std::size_t(*got) != buffer.size()) {
    Flush();
    return false;
  }
  return true;
}

bool ImageCache::IsInCache(std::uint32_t line) const {
  return m_sizeInUse > 0 && line >= m_firstLine && line <= m_lastLine;
}

std::span<const std::uint8_t> ImageCache::GetLinePtr(std::uint32_t line) const {
  if (!IsInCache(line)) return {};
  return {m_buffer.data() + std::size_t{line - m_firstLine} * m_lineLength, m_lineLength};
}

void ImageCache::Flush() {
  m_firstLine = m_lastLine = m_numLines = 0;
  m_sizeInUse = 0;
  m_lineLength = 0;
  m_buffer.clear();
  m_buffer.shrink_to_fit();
}

}  // namespace imaging
