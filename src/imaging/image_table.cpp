/*
 * Keeps the open images in a vector under one mutex, where a handle is the index of its entry.
 * Opening appends an entry and closing empties it in place, so indexes never shift. The facts are
 * stored beside the slot, so that they can be read without the slot's lock, which a reader may
 * hold for long. The functions here take the table's lock for the brief look-up or change and do
 * not open files under it.
 */
#include "imaging/image_table.h"

#include <atomic>
#include <vector>

#include "framework/run_memory.h"
#include "imaging/image_errors.h"

namespace imaging {
namespace {

// An open entry has both pointers set, which lets ImageFactsOfHandle dereference the facts
// unchecked. A null slot marks a closed handle.
struct Entry {
  std::shared_ptr<ImageSlot> slot;
  std::shared_ptr<const ImageFacts> facts;
};

/// The handles given out in this run of the program.
struct Table {
  Table() = default;
  // A mutex cannot be moved, so the entries alone are taken over, under this table's own lock.
  Table& operator=(Table&& fresh) noexcept {
    const std::lock_guard lock(mutex);
    entries = std::move(fresh.entries);
    return *this;
  }

  std::mutex mutex;
  std::vector<Entry> entries;
};

Table& TheTable() {
  static framework::RunMemory<Table> table;
  return *table;
}

std::atomic<int> g_lastError{int(FFImageError::None)};

/// The image with its georeference, or none; the error code says why not where it can.
std::unique_ptr<CImage> OpenGeoreferenced(const QString& path, CAffine& georeference) {
  std::unique_ptr<CImage> image = CImage::OpenImage(path);
  if (!image) return nullptr;
  if (!image->GetImageToMapAffine(georeference)) {
    // The image may have said why already.
    if (GetLastImageError() == FFImageError::None) SetLastImageError(FFImageError::NoGeoreference);
    return nullptr;
  }
  return image;
}

std::shared_ptr<const ImageFacts> FactsOf(const CImage& image, const CAffine& georeference) {
  return std::make_shared<const ImageFacts>(ImageFacts{
      image.GetNumColumns(), image.GetNumRows(), image.GetBitsPerPixel(), image.GetNumComponents(), georeference});
}

/// The entry of a handle; compared unsigned, so that every negative handle is out of range.
Entry* EntryOf(Table& table, FFHandle handle) {
  const auto index = static_cast<std::size_t>(static_cast<std::uint32_t>(handle));
  if (index >= table.entries.size() || !table.entries[index].slot) return nullptr;
  return &table.entries[index];
}

}  // namespace

FFImageError GetLastImageError() {
  return FFImageError(g_lastError.load());
}

void SetLastImageError(FFImageError error) {
  g_lastError = int(error);
}

FFHandle OpenImageHandle(const QString& path) {
  // Cleared first, because OpenGeoreferenced sets NoGeoreference only if no other error has been
  // noted.
  SetLastImageError(FFImageError::None);
  CAffine georeference;
  std::unique_ptr<CImage> image = OpenGeoreferenced(path, georeference);
  if (!image) return kNoFile;
  auto facts = FactsOf(*image, georeference);
  auto slot = std::make_shared<ImageSlot>();
  slot->image = std::move(image);
  Table& table = TheTable();
  const std::lock_guard lock(table.mutex);
  table.entries.push_back({std::move(slot), std::move(facts)});
  return FFHandle(table.entries.size() - 1);
}

bool CloseImageHandle(FFHandle handle) {
  // Declared outside the block, so that an image released here is destroyed after the table's lock
  // is given up.
  std::shared_ptr<ImageSlot> closed;
  {
    Table& table = TheTable();
    const std::lock_guard lock(table.mutex);
    Entry* entry = EntryOf(table, handle);
    if (!entry) return false;
    closed = std::move(entry->slot);
    entry->facts.reset();
  }
  // A read in progress holds the slot too; the image goes with the last holder.
  return true;
}

std::optional<ImageFacts> ImageFactsOfHandle(FFHandle handle) {
  Table& table = TheTable();
  const std::lock_guard lock(table.mutex);
  const Entry* entry = EntryOf(table, handle);
  if (!entry) return std::nullopt;
  return *entry->facts;
}

std::shared_ptr<ImageSlot> ImageFromHandle(FFHandle handle) {
  Table& table = TheTable();
  const std::lock_guard lock(table.mutex);
  const Entry* entry = EntryOf(table, handle);
  return entry ? entry->slot : nullptr;
}

// A failed reopening leaves the old image in place. The slot's lock is held before the table's is
// taken; code that holds the table's lock must therefore not wait for a slot, or the two could
// deadlock.
bool ReopenImageHandle(FFHandle handle, ImageSlot& slot) {
  if (!slot.image) return false;
  CAffine georeference;
  std::unique_ptr<CImage> image = OpenGeoreferenced(slot.image->GetFilePath(), georeference);
  if (!image) return false;
  auto facts = FactsOf(*image, georeference);
  slot.image = std::move(image);
  Table& table = TheTable();
  const std::lock_guard lock(table.mutex);
  // The handle may have been closed meanwhile; its entry then stays empty, though the caller's
  // slot has the new image.
  if (Entry* entry = EntryOf(table, handle); entry && entry->slot.get() == &slot) entry->facts = std::move(facts);
  return true;
}

}  // namespace imaging
