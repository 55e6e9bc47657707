#pragma once
// Handing freed memory back to the operating system. The C library keeps what large objects gave
// back (a photograph's pixels, a freed render target held by a software renderer) for reuse, so a
// process that has freed tens of megabytes still shows them as resident; after dropping such a burst
// the owner can ask for them to be returned.

namespace engine::Memory {

// Returns free heap pages to the system where the C library allows it (glibc); elsewhere nothing.
// Costs a walk over the heap: call it after a large burst is freed, not every frame.
void ReturnFreeToSystem();

}  // namespace engine::Memory
