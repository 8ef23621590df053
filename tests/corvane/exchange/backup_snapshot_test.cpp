#include "corvane/exchange/backup_snapshot.h"

#include "corvane/exchange/arithmetic_packer.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

/// An image whose pixels take `colours` colours, row by row.
QImage ImageOf(int width, int height, int colours) {
  QImage image(width, height, QImage::Format_RGB888);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int colour = (y * width + x) % colours;
      image.setPixelColor(x, y, QColor(colour, 255 - colour, colour / 2));
    }
  }
  return image;
}

CBackupFileRecord RecordOf(const BackupSnapshot& picture) {
  return {BackupRecordType::Snapshot,
          QString("%1,%2,%3,%4").arg(picture.width).arg(picture.height).arg(picture.bits).arg(picture.colours),
          CArithmeticPacker::Pack(picture.pixels).value()};
}

TEST(BackupSnapshot, KeepsFewColoursAsAPalette) {
  const BackupSnapshot wide = MakeBackupSnapshot(ImageOf(333, 4, 255));
  EXPECT_EQ(wide.width, 328);
  EXPECT_EQ(wide.pixels.size(), 328 * 4 * 3);

  const BackupSnapshot picture = MakeBackupSnapshot(ImageOf(320, 4, 255));
  const std::optional<BackupSnapshot> reduced = ReduceToPalette(picture);
  ASSERT_TRUE(reduced);
  EXPECT_EQ(reduced->colours, 255);
  EXPECT_EQ(reduced->bits, 8);
  EXPECT_EQ(reduced->pixels.size(), 1020 + 320 * 4);
  // The bottom row comes first, so its first pixel has the first colour: that of pixel 960 of the image.
  EXPECT_EQ(reduced->pixels.at(1020), 0);
  EXPECT_EQ(reduced->pixels.first(4), QByteArray::fromHex("61 3c c3 00"));  // blue, green, red of colour 195
  EXPECT_FALSE(ReduceToPalette(MakeBackupSnapshot(ImageOf(320, 4, 256))));

  // Both forms come back as the picture that was taken.
  const QImage original = ImageOf(320, 4, 255).copy(0, 0, 320, 4);
  EXPECT_EQ(ReadBackupSnapshot(RecordOf(*reduced)).value(), original);
  EXPECT_EQ(ReadBackupSnapshot(RecordOf(picture)).value(), original);
}

TEST(BackupSnapshot, RefusesRecordsThatDoNotHoldWhatTheySay) {
  const BackupSnapshot picture = ReduceToPalette(MakeBackupSnapshot(ImageOf(16, 2, 3))).value();
  CBackupFileRecord record = RecordOf(picture);
  ASSERT_TRUE(ReadBackupSnapshot(record));
  for (const char* name : {"16,3,8,3", "17,2,8,3", "16,2,8,0", "16,2,8,256", "16,2,16,0", "16,2,24,3", "16,2,8",
                           "-16,-2,8,3", "16,2,8,x", "999999,999999,24,0"}) {
    SCOPED_TRACE(name);
    record.name = name;
    EXPECT_FALSE(ReadBackupSnapshot(record));
  }
  record.name = "16,2,8,3";
  record.type = BackupRecordType::Job;
  EXPECT_FALSE(GetSnapshotInfo(record));
}

}  // namespace
}  // namespace corvane
