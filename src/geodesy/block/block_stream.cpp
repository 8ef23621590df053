/*
 * Moves raw bytes, padding and flags between a block and its fields. Everything passes through
 * Raw, which does nothing once a failure is set.
 */
#include "geodesy/block/block_stream.h"

namespace geodesy {

void BlockStream::Fail(Status failure) {
  if (!Failed()) m_status = failure;
}

void BlockStream::Raw(std::span<std::uint8_t> bytes) {
  if (Failed()) return;
  if (!m_reading) {
    m_written.insert(m_written.end(), bytes.begin(), bytes.end());
  } else if (bytes.size() > m_source.size()) {
    Fail(Status::MalformedBlock);
  } else {
    std::copy_n(m_source.begin(), bytes.size(), bytes.begin());
    m_source = m_source.subspan(bytes.size());
  }
}

void BlockStream::Reserved(std::size_t count) {
  Bytes zeros(count);
  Raw(zeros);
}

void BlockStream::Field(bool& flag) {
  std::uint8_t byte = flag ? 1 : 0;
  Field(byte);
  // When reading, any non-zero byte counts as true.
  flag = byte != 0;
}

}  // namespace geodesy
