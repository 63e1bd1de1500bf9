// Counts heap allocations while armed, so that a test can show a hot path allocates nothing.
//
// Plain builds replace the global operator new; sanitizer builds must keep the sanitizer's own operator new (it
// checks every delete against its new), so there the sanitizer's allocation hooks count instead. Either way the
// count covers every allocation in the process while an AllocationCounter is alive; tests run one at a time.
#pragma once

#include <cstddef>

namespace testing_support {

class AllocationCounter {
 public:
  AllocationCounter();
  ~AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;

  // Allocations since construction.
  std::size_t count() const;

 private:
  std::size_t start_;
};

}  // namespace testing_support
