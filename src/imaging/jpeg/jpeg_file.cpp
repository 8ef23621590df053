#include "imaging/jpeg/jpeg_file.h"

#include <jerror.h>

#include <algorithm>
#include <array>

#include "imaging/image_errors.h"
#include "imaging/jpeg/jpeg_library.h"

namespace imaging {
namespace {

constexpr std::size_t kReadBlock = 4096;
/// The most that the library may hold while it decodes, as much as the largest strip of a TIFF image: a progressive
/// image is held whole, at two bytes a pixel and colour, so that a header of a few hundred bytes naming 65,500 by
/// 65,500 pixels asked for 12 GB. Images up to some 23,000 pixels square in grey, or 19,000 in colour, still decode.
constexpr long kMostDecoderMemory = 1L << 30;
constexpr unsigned kBitsPerByte = 8;
constexpr int kColourComponents = 3;

}  // namespace

// The library's state, its error jump and the source that feeds it from the open file. Each call into the library sets
// the jump first, and no object with a destructor lives between the jump and the library.
struct CJpegFile::Decoder {
  jpeg_decompress_struct info{};
  JpegErrorManager errors;
  jpeg_source_mgr source{};
  platform::File* file = nullptr;
  std::array<JOCTET, kReadBlock> block{};
  bool started = false;
  bool inputFailed = false;  ///< The file gave out under the decoder, as a read that came short.

  explicit Decoder(platform::File& input) : file(&input) {
    info.err = InstallErrorManager(errors);
    jpeg_create_decompress(&info);
    // Past it, the library refuses the image, as it keeps nothing on disk.
    info.mem->max_memory_to_use = kMostDecoderMemory;
    source.init_source = [](j_decompress_ptr) {};
    source.fill_input_buffer = FillInput;
    source.skip_input_data = SkipInput;
    source.resync_to_restart = jpeg_resync_to_restart;
    source.term_source = [](j_decompress_ptr) {};
    info.src = &source;
    info.client_data = this;
  }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;
  ~Decoder() { jpeg_destroy_decompress(&info); }

  static Decoder& Of(j_decompress_ptr info) { return *static_cast<Decoder*>(info->client_data); }

  // The end of the file inside the image is an error: a cut-off file fails its read instead of showing grey rows.
  static boolean FillInput(j_decompress_ptr info) {
    Decoder& decoder = Of(info);
    const auto got = decoder.file->Read({reinterpret_cast<char*>(decoder.block.data()), decoder.block.size()});
    if (!got || *got <= 0) {
      decoder.inputFailed = true;
      ERREXIT(info, JERR_INPUT_EOF);
    }
    decoder.source.next_input_byte = decoder.block.data();
    decoder.source.bytes_in_buffer = std::size_t(*got);
    return TRUE;
  }

  static void SkipInput(j_decompress_ptr info, long count) {
    Decoder& decoder = Of(info);
    while (count > 0) {
      if (decoder.source.bytes_in_buffer == 0) (void)FillInput(info);
      const auto step = std::min<std::size_t>(std::size_t(count), decoder.source.bytes_in_buffer);
      decoder.source.next_input_byte += step;
      decoder.source.bytes_in_buffer -= step;
      count -= long(step);
    }
  }

  /// Whether the library stopped because the image would take more than it may hold.
  [[nodiscard]] bool NeededTooMuchMemory() const {
    return errors.manager.msg_code == JERR_NO_BACKING_STORE || errors.manager.msg_code == JERR_OUT_OF_MEMORY;
  }

  /// Reads the header from the start of the file and starts decoding.
  bool Start() {
    if (setjmp(errors.jump)) {
      if (NeededTooMuchMemory()) SetLastImageError(FFImageError::TooLarge);
      jpeg_abort_decompress(&info);
      started = false;
      return false;
    }
    if (started) jpeg_abort_decompress(&info);
    started = false;
    if (!file->Seek(0)) {
      inputFailed = true;
      return false;
    }
    source.bytes_in_buffer = 0;
    source.next_input_byte = nullptr;
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
    (void)jpeg_start_decompress(&info);
    started = true;
    return true;
  }

  bool ReadScanline(JSAMPLE* line) {
    if (!started || info.output_scanline >= info.output_height) return false;
    if (setjmp(errors.jump)) {
      jpeg_abort_decompress(&info);
      started = false;
      return false;
    }
    JSAMPROW rows[] = {line};
    return jpeg_read_scanlines(&info, rows, 1) == 1;
  }
};

CJpegFile::CJpegFile() = default;

CJpegFile::~CJpegFile() {
  Close();
}

bool CJpegFile::Open(const QString& path, bool /*computeHistogram*/) {
  if (m_mode != JPEGMODE::Idle) return false;
  // Opened for reading only.
  if (m_file.IsOpen()) (void)m_file.Close();
  if (!m_file.Open(path, platform::OpenMode::Read)) return false;
  m_path = path;
  m_decoder = std::make_unique<Decoder>(m_file);
  if (!m_decoder->Start()) {
    m_decoder.reset();
    // Opened for reading only.
    (void)m_file.Close();
    return false;
  }
  m_mode = JPEGMODE::Decompressing;
  m_lineBuffer.assign(GetLineSizeInBytes(), 0);
  m_bufferedRow.reset();
  // The histogram is needed for the automatic stretch of grey images, whatever the caller asks.
  if (IsSupportedFormat()) (void)ComputeHistogram(GetHistogramStep());
  return true;
}

bool CJpegFile::Close() {
  if (m_mode == JPEGMODE::Idle) return false;
  m_decoder.reset();
  // Opened for reading only.
  (void)m_file.Close();
  m_lineBuffer.clear();
  m_bufferedRow.reset();
  return true;
}

unsigned CJpegFile::GetNumColumns() const {
  return m_decoder && m_mode == JPEGMODE::Decompressing ? m_decoder->info.output_width : 0;
}

unsigned CJpegFile::GetNumRows() const {
  return m_decoder && m_mode == JPEGMODE::Decompressing ? m_decoder->info.output_height : 0;
}

unsigned CJpegFile::GetNumComponents() const {
  return m_decoder && m_mode == JPEGMODE::Decompressing ? unsigned(m_decoder->info.output_components) : 0;
}

QString CJpegFile::GetFileName() const {
  return FileNameOf(m_path);
}

bool CJpegFile::IsSupportedFormat() const {
  const unsigned components = GetNumComponents();
  if (components == 1 || components == kColourComponents) return true;
  SetLastImageError(FFImageError::UnsupportedFormat);
  return false;
}

PHOTOMETRIC_INTERPRETATION CJpegFile::GetPhotometricInterpretation() const {
  return GetBitsPerPixel() <= kBitsPerByte ? PHOTOMETRIC_INTERPRETATION::BlackIsZero : PHOTOMETRIC_INTERPRETATION::RGB;
}

bool CJpegFile::GetImageToMapAffine(CAffine& affine) const {
  if (!m_georeference) {
    CAffine computed;
    computed.SetToIdentity();
    m_georeference.emplace();
    if (ReadWorldFile(computed) && PlacesOnTheMap(computed)) *m_georeference = computed;
  }
  if (!*m_georeference) return false;
  affine = **m_georeference;
  ApplyUnitConversion(affine);
  return true;
}

unsigned CJpegFile::GetNextRow() const {
  return m_decoder && m_decoder->started ? m_decoder->info.output_scanline : 0;
}

bool CJpegFile::Reinit() {
  if (!m_decoder || !m_decoder->Start()) return false;
  m_mode = JPEGMODE::Decompressing;
  m_bufferedRow.reset();
  return true;
}

bool CJpegFile::ReadFirst(std::span<std::uint8_t> buffer) {
  if (m_mode != JPEGMODE::Decompressing || !m_decoder) return false;
  if ((!m_decoder->started || GetNextRow() > 0) && !Reinit()) return false;
  return ReadNext(buffer);
}

bool CJpegFile::ReadNext(std::span<std::uint8_t> buffer) {
  if (m_mode != JPEGMODE::Decompressing || !m_decoder || buffer.size() < m_lineBuffer.size()) return false;
  const unsigned row = GetNextRow();
  if (!m_decoder->ReadScanline(buffer.data())) {
    m_bufferedRow.reset();
    return false;
  }
  ++m_decodedLines;
  if (buffer.data() == m_lineBuffer.data()) m_bufferedRow = row;
  return true;
}

bool CJpegFile::DecodeTo(unsigned row) {
  if (row >= GetNumRows()) return false;
  if (m_bufferedRow == row) return true;
  bool decoded = true;
  if (!m_decoder->started || row < GetNextRow()) decoded = ReadFirst(m_lineBuffer);
  while (decoded && GetNextRow() <= row) decoded = ReadNext(m_lineBuffer);
  if (!decoded && std::exchange(m_decoder->inputFailed, false)) NoteFileFailure();
  return decoded && m_bufferedRow == row;
}

bool CJpegFile::ReadLine(unsigned row, std::span<std::uint8_t> buffer) {
  const std::size_t bytes = std::size_t{GetNumColumns()} * GetNumComponents();
  if (buffer.size() < bytes || !DecodeTo(row)) return false;
  std::copy_n(m_lineBuffer.begin(), bytes, buffer.begin());
  return true;
}

bool CJpegFile::ReadLine(unsigned row, unsigned firstColumn, unsigned count, std::span<std::uint8_t> buffer) {
  if (std::uint64_t{firstColumn} + count > GetNumColumns()) return false;
  const std::size_t start = std::size_t{firstColumn} * GetNumComponents();
  const std::size_t bytes = std::size_t{count} * GetNumComponents();
  if (buffer.size() < bytes || !DecodeTo(row)) return false;
  std::copy_n(m_lineBuffer.begin() + std::ptrdiff_t(start), bytes, buffer.begin());
  return true;
}

}  // namespace imaging
