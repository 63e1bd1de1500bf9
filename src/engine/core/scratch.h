// Scratch buffers for the engine's walks over the scene (who changed activity, which components to notify) that
// hooks can nest: a hook run from one walk may activate or free more objects and start another. Each walk borrows
// a vector for as long as it runs and hands it back cleared, its capacity kept, so that walking allocates nothing
// once the deepest nesting seen has been reached and the largest walk has been made once.
#pragma once

#include <utility>
#include <vector>

namespace engine {

template <class T>
class ScratchVectors {
 public:
  // One borrowed vector, handed back when the lease ends.
  class Lease {
   public:
    explicit Lease(ScratchVectors& pool) : pool_(pool), items_(pool.take()) {}
    ~Lease() { pool_.give(std::move(items_)); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    std::vector<T>& operator*() { return items_; }
    std::vector<T>* operator->() { return &items_; }

   private:
    ScratchVectors& pool_;
    std::vector<T> items_;
  };

  Lease borrow() { return Lease(*this); }

 private:
  std::vector<T> take() {
    if (spare_.empty()) return {};
    std::vector<T> v = std::move(spare_.back());
    spare_.pop_back();
    return v;
  }
  void give(std::vector<T>&& v) {
    v.clear();
    spare_.push_back(std::move(v));
  }
  std::vector<std::vector<T>> spare_;
};

}  // namespace engine
