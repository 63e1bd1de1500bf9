// Storage for components: same-sized components are packed side by side in slabs, so that the frame loop's walk
// over thousands of behaviours touches memory in order instead of wherever the general heap put each one.
//
// A BlockPool of its own (block_pool.h), apart from the sequences' frames so that those do not break up the runs of
// components. Main thread only, like the rest of the scene. Freed blocks are reused by the next component of their
// size; slabs are kept for the life of the process. Sanitizer builds use the plain heap so that AddressSanitizer
// still sees every use after free.
#pragma once

#include <cstddef>

namespace engine::component_pool {

void* allocate(std::size_t size);
void release(void* block, std::size_t size) noexcept;

}  // namespace engine::component_pool
