#pragma once

#include <optional>

#include <QImage>

#include "corvane/exchange/arithmetic_packer.h"
#include "corvane/exchange/backup_file.h"
#include "corvane/exchange/job_backups.h"

// The picture of the map that a backup may keep: rows from the bottom up, as palette indexes when the map has few
// colours and otherwise as blue, green and red bytes.

namespace corvane {

/// The picture of an image, cut to a width that is a multiple of 8.
[[nodiscard]] BackupSnapshot MakeBackupSnapshot(const QImage& image);
/// The palette form of 24-bit pixels; nothing for a picture of more than 255 colours.
[[nodiscard]] std::optional<BackupSnapshot> ReduceToPalette(const BackupSnapshot& picture);

/// The snapshot record's width, height, bits and colours, when they describe a picture that can be.
[[nodiscard]] std::optional<BackupSnapshot> GetSnapshotInfo(const CBackupFileRecord& record);
/// The picture of a snapshot record; nothing when it does not unpack to what its name says, or is cancelled.
[[nodiscard]] std::optional<QImage> ReadBackupSnapshot(const CBackupFileRecord& record,
                                                       const CArithmeticPacker::Progress& progress = {});

}  // namespace corvane
