#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "imaging/image.h"
#include "platform/files/file.h"

namespace imaging {

/// What a JPEG image is doing.
enum class JPEGMODE { Compressing = 0, Decompressing = 1, Idle = 2 };

/// A JPEG image, decoded strictly forward from its top by the system's JPEG library and georeferenced by a world file.
/// A row above the last one decoded starts the decoding again from the top. A damaged file fails the open or the line
/// read; the library's fatal errors never end the process. Grey and three-component colour images only.
class CJpegFile : public CImage {
 public:
  CJpegFile();
  ~CJpegFile() override;

  /// An object opens once.
  [[nodiscard]] bool Open(const QString& path, bool computeHistogram) override;
  bool Close() override;
  bool IsOpen() const override { return m_file.IsOpen(); }
  unsigned GetNumColumns() const override;
  unsigned GetNumRows() const override;
  unsigned GetBitsPerPixel() const override { return GetNumComponents() * 8; }
  unsigned GetNumComponents() const override;
  QString GetFilePath() const override { return m_path; }
  QString GetFileName() const override;
  [[nodiscard]] bool GetImageToMapAffine(CAffine& affine) const override;
  PHOTOMETRIC_INTERPRETATION GetPhotometricInterpretation() const override;
  using CImage::ReadLine;
  [[nodiscard]] bool ReadLine(unsigned row, unsigned firstColumn, unsigned count,
                              std::span<std::uint8_t> buffer) override;
  [[nodiscard]] bool ReadLine(unsigned row, std::span<std::uint8_t> buffer) override;
  bool HasPixelAccess() const override { return true; }
  bool HasPyramid() const override { return false; }
  /// Sets the plug-in's error code 4 for an image of other than one or three components.
  bool IsSupportedFormat() const override;

  JPEGMODE GetMode() const { return m_mode; }
  /// Starts again from the top and decodes line 0.
  [[nodiscard]] bool ReadFirst(std::span<std::uint8_t> buffer);
  /// Decodes the next line.
  [[nodiscard]] bool ReadNext(std::span<std::uint8_t> buffer);
  [[nodiscard]] bool Reinit();
  /// The row that the next ReadNext decodes.
  unsigned GetNextRow() const;
  /// Lines decoded since the file was opened; for tests of the reading pattern.
  std::uint64_t GetDecodedLines() const { return m_decodedLines; }

 private:
  struct Decoder;

  /// Decodes forward, into the line buffer, until the row has been decoded.
  [[nodiscard]] bool DecodeTo(unsigned row);

  JPEGMODE m_mode = JPEGMODE::Idle;
  std::unique_ptr<Decoder> m_decoder;
  platform::File m_file;
  QString m_path;
  std::vector<std::uint8_t> m_lineBuffer;
  /// The row whose pixels the line buffer holds.
  std::optional<unsigned> m_bufferedRow;
  std::uint64_t m_decodedLines = 0;
  mutable std::optional<std::optional<CAffine>> m_georeference;
};

}  // namespace imaging
