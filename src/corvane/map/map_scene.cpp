#include "corvane/map/map_scene.h"

#include <mutex>
#include <utility>

namespace corvane {
namespace {

/// A layer smaller than this is made afresh as cheaply as it is kept.
constexpr std::size_t kItemsWorthKeeping = 4096;

/// The storage kept from the largest layer that ended, with no items in it.
struct KeptItems {
  std::mutex mutex;
  std::vector<scene::Item> items;
};

/// Never destroyed, as a layer may end after the program's statics.
KeptItems& Kept() {
  static auto* kept = new KeptItems;
  return *kept;
}

/// Keeps the storage of the items, emptied, when it is larger than what is kept already.
void Keep(std::vector<scene::Item>& items) {
  if (items.capacity() < kItemsWorthKeeping) return;
  items.clear();
  KeptItems& kept = Kept();
  const std::scoped_lock lock(kept.mutex);
  if (kept.items.capacity() < items.capacity()) kept.items.swap(items);
}

}  // namespace

SceneLayer& SceneLayer::operator=(SceneLayer&& other) noexcept {
  if (this == &other) return *this;
  Keep(items);
  items = std::move(other.items);
  return *this;
}

SceneLayer::~SceneLayer() {
  Keep(items);
}

void SceneLayer::ReleaseKept() {
  std::vector<scene::Item> released;
  KeptItems& kept = Kept();
  const std::scoped_lock lock(kept.mutex);
  released.swap(kept.items);
}

SceneLayer SceneLayer::Recycled() {
  SceneLayer layer;
  KeptItems& kept = Kept();
  const std::scoped_lock lock(kept.mutex);
  layer.items.swap(kept.items);
  return layer;
}

}  // namespace corvane
