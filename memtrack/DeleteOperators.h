#pragma once

// The global single-object delete operators (every C++17 form) hand blocks
// the tracker knows to trackRelease; any other block goes to the next
// definition of the same operator (normally the C++ run-time's, or a
// sanitizer's), so it returns to the allocator that made it. Only when no
// next definition exists is it given to free.
namespace memtrack {

// True when every form found a next definition to forward to.
bool heapDeleteIsForwarded();

}   // namespace memtrack
