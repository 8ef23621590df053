#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "imaging/namespace.h"

namespace platform {
class File;
}

namespace imaging {

/// A run of decoded lines of one image, so that rows read in order are decoded once.
class ImageCache {
 public:
  /// Describes the lines that the buffer is to hold; the buffer is kept when it is large enough.
  void SetMetrics(std::uint32_t firstLine, std::uint32_t numLines, std::size_t lineLength);
  [[nodiscard]] bool Load(std::span<const std::uint8_t> block, std::uint32_t firstLine, std::uint32_t numLines,
                          std::size_t lineLength);
  /// Reads the lines from the file's position; false, and nothing cached, when fewer bytes come.
  [[nodiscard]] bool LoadFromFile(platform::File& file, std::uint32_t firstLine, std::uint32_t numLines,
                                  std::size_t lineLength);
  bool IsInCache(std::uint32_t line) const;
  /// The line's bytes, or empty when it is not cached.
  std::span<const std::uint8_t> GetLinePtr(std::uint32_t line) const;
  /// Room for the lines of the metrics.
  std::span<std::uint8_t> GetBuffer() { return {m_buffer.data(), m_sizeInUse}; }
  void Flush();

  std::uint32_t GetFirstLine() const { return m_firstLine; }
  std::uint32_t GetLastLine() const { return m_lastLine; }

 private:
  std::size_t m_lineLength = 0;
  std::uint32_t m_numLines = 0;
  std::uint32_t m_firstLine = 0;
  std::uint32_t m_lastLine = 0;
  std::size_t m_sizeInUse = 0;
  std::vector<std::uint8_t> m_buffer;
};

}  // namespace imaging
