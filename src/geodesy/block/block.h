#pragma once

// The coordinate-system information block (CSIB): a whole coordinate system as bytes.

#include <span>

#include "geodesy/definition.h"

namespace geodesy {

/// The blocks of the engine and of the coordinate-system manager. Versions from 1 to 10 are read alike, but that a
/// block of exactly 1.0 ends early.
inline constexpr double kEngineBlockVersion = 1.1;
/// The blocks of the field program, which add ground coordinates, shift grids and broadcast datums.
inline constexpr double kFieldBlockVersion = 10.5;

struct DecodedBlock {
  tCsibDefinition definition;
  double version = kEngineBlockVersion;
  /// The block was written in the opposite byte order.
  bool swapped = false;
};

/// Reads a block of any version and either byte order.
Result<DecodedBlock> ReadBlock(std::span<const std::uint8_t> block);

/// `version` is one of the two above. Fails when that version cannot hold the system or one of its texts. Unless the
/// grids are by reference, the definition must hold their images.
Result<Bytes> WriteBlock(const tCsibDefinition& definition, double version);

}  // namespace geodesy
