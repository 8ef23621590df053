#pragma once

#include <memory>
#include <mutex>
#include <new>
#include <type_traits>

#include "valueconv/integer_engine.h"
#include "valueconv/objects/automation_types.h"
#include "valueconv/objects/component_module.h"
#include "valueconv/unit_engine.h"

namespace valueconv {

/// The shell of every converter object: one engine, owned by value, and the lock that every member takes around
/// its call into it. `Facets` are the interfaces that the object answers; the member groups derived from this class
/// implement them. An object counts as live in the component module for as long as it exists.
template <typename EngineType, typename... Facets>
class ConverterCore : public Facets... {
 public:
  using Engine = EngineType;

  ConverterCore() = default;
  /// A new object in the state of the engine: what Clone makes.
  explicit ConverterCore(const Engine& engine) : m_engine(engine) {}
  ConverterCore(const ConverterCore&) = delete;
  ConverterCore& operator=(const ConverterCore&) = delete;

 protected:
  /// The value that `read` takes from the engine, under the lock.
  template <typename Getter>
  auto Read(Getter&& get) const {
    const std::lock_guard lock(m_lock);
    return get(std::as_const(m_engine));
  }

  /// Runs `change` on the engine under the lock; a change that gives no result succeeds. Running out of memory is
  /// answered, never thrown to the caller.
  template <typename Change>
  Result Apply(Change&& change) {
    const std::lock_guard lock(m_lock);
    try {
      if constexpr (std::is_void_v<decltype(change(m_engine))>) {
        change(m_engine);
        return Result::Ok;
      } else {
        return change(m_engine);
      }
    } catch (const std::bad_alloc&) {
      return Result::OutOfMemory;
    }
  }

  /// A new, independent object of class `Standalone` with a copy of the engine. The new object is never part of
  /// another, even when this one is.
  template <typename Standalone, typename Interface>
  Result CloneInto(std::shared_ptr<Interface>& clone) const {
    const std::lock_guard lock(m_lock);
    try {
      clone = std::make_shared<Standalone>(m_engine);
    } catch (const std::bad_alloc&) {
      return Result::OutOfMemory;
    }
    return Result::Ok;
  }

 private:
  LiveObject m_live;
  mutable std::mutex m_lock;
  Engine m_engine;
};

// The number formatter inside an engine.
inline CRealEngine& NumberOf(CRealEngine& engine) {
  return engine;
}
inline const CRealEngine& NumberOf(const CRealEngine& engine) {
  return engine;
}
inline CRealEngine& NumberOf(CUnitEngine& engine) {
  return engine.Number();
}
inline const CRealEngine& NumberOf(const CUnitEngine& engine) {
  return engine.Number();
}
inline CIntegerEngine& NumberOf(CIntegerEngine& engine) {
  return engine;
}
inline const CIntegerEngine& NumberOf(const CIntegerEngine& engine) {
  return engine;
}

}  // namespace valueconv
