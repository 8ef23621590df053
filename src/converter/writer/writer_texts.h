#pragma once

#include "converter/namespace.h"

// What the exchange writer says and names beyond the record messages of its parts.
namespace converter {

inline constexpr TextId kProcessingFileText{3003};
inline constexpr TextId kWritingExchangeFileText{3009};

inline constexpr const char* kFailedToWriteFile = "Failed to write to the QWF file!";
inline constexpr const char* kNoUnitsRecord =
    "The job has lost its units record, so the QWF file cannot state its units.";
inline constexpr const char* kNoProjectionRecord =
    "The job has no coordinate system record, so the QWF file cannot state its coordinate system. Choose the job's "
    "coordinate system and export again.";

inline constexpr const char* kSchemaInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";

}  // namespace converter
