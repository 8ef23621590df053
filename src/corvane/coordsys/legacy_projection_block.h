#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include "corvane/namespace.h"

namespace corvane {

class CCvanProjectionRecord;

/// The job's coordinate system as the 4018-byte projection block of a legacy job file holds it: every field of the
/// record after the previous one, little-endian, without gaps, texts as zero-terminated UTF-16 in arrays of 33 or 261
/// characters. Nothing is checked or converted on the way.
inline constexpr qsizetype kProjectionBlockSize = 4018;

/// Writes the record into a block of kProjectionBlockSize bytes. A text longer than its array is cut; the bytes after
/// a text's terminating zero stay as the block had them. False, with nothing written, for a block of another size.
[[nodiscard]] bool ProjectionRecordToBlock(const CCvanProjectionRecord& record, QByteArray& block);

/// Sets every member that the block holds; the others keep their values. False, with nothing read, for a block of
/// another size.
[[nodiscard]] bool BlockToProjectionRecord(QByteArrayView block, CCvanProjectionRecord& record);

}  // namespace corvane
