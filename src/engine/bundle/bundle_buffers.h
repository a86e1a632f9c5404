#pragma once
// Reusable byte arrays for bundle files. A bundle's buffer lives as long as the bundle or a text asset that
// views it, then comes back here, so a later read lands in warm memory rather than in fresh pages that the
// kernel must fault in and zero one by one. Thread-safe.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine::BundleBuffers {

// An array of exactly `size` bytes whose contents are unspecified (a kept one when one fits, else new).
std::vector<uint8_t> Take(size_t size);
// Keeps the array's memory for a later Take while the kept total stays within the limit.
void Give(std::vector<uint8_t>&& bytes);
// A shared owner of `bytes` that gives them back when the last holder lets go.
std::shared_ptr<const std::vector<uint8_t>> Share(std::vector<uint8_t>&& bytes);

// The most bytes kept (128 MiB unless set); 0 keeps nothing. Lowering it drops what is over.
void SetKeptLimit(size_t bytes);
size_t KeptBytes();

}  // namespace engine::BundleBuffers
