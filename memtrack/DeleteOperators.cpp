/*
 * Replaces all six global operator delete forms. Blocks the memory tracker knows are released
 * through it as typeDelete, using the nextOwner globals. Any other block goes to the definition
 * this executable hides, found by dlsym(RTLD_NEXT) under its mangled name, or to std::free when
 * none is found. Each lookup is cached in a function-local static on its first use.
 */
#include "memtrack/DeleteOperators.h"
#include "memtrack/MemoryTracker.h"
#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>
#if __has_include(<dlfcn.h>)
#include <dlfcn.h>
// Without dlfcn.h, every next function returns null and untracked blocks go to std::free.
#define MEMTRACK_HAS_RTLD_NEXT 1
#endif

namespace {

using Plain = void (*)(void*) noexcept;
using Sized = void (*)(void*, std::size_t) noexcept;
using Aligned = void (*)(void*, std::align_val_t) noexcept;
using SizedAligned = void (*)(void*, std::size_t, std::align_val_t) noexcept;
using Nothrow = void (*)(void*, const std::nothrow_t&) noexcept;
using AlignedNothrow = void (*)(void*, std::align_val_t, const std::nothrow_t&) noexcept;

// Itanium ABI names of the sized forms; the letter for std::size_t follows
// the platform's underlying type (m, y or j).
constexpr bool sizeIsLong = std::is_same_v<std::size_t, unsigned long>;
constexpr bool sizeIsLongLong = std::is_same_v<std::size_t, unsigned long long>;
// Where std::size_t is unsigned long, the sized form is looked up as "_ZdlPvm".
constexpr const char* sizedName = sizeIsLong ? "_ZdlPvm" : sizeIsLongLong ? "_ZdlPvy" : "_ZdlPvj";
constexpr const char* sizedAlignedName = sizeIsLong       ? "_ZdlPvmSt11align_val_t"
                                         : sizeIsLongLong ? "_ZdlPvySt11align_val_t"
                                                          : "_ZdlPvjSt11align_val_t";

// The definition that this executable's operator hides, or null.
template <typename Function>
Function nextDefinition([[maybe_unused]] const char* mangledName)
{
#ifdef MEMTRACK_HAS_RTLD_NEXT
    // RTLD_NEXT searches the objects loaded after this one, skipping this file's own operators.
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, mangledName));
#else
    return nullptr;
#endif
}

// Each form is resolved once, on its first use.
Plain nextPlain()
{
    // Static local initialization runs once, even when the first calls are concurrent.
    static const Plain next = nextDefinition<Plain>("_ZdlPv");
    return next;
}
Sized nextSized()
{
    static const Sized next = nextDefinition<Sized>(sizedName);
    return next;
}
Aligned nextAligned()
{
    static const Aligned next = nextDefinition<Aligned>("_ZdlPvSt11align_val_t");
    return next;
}
SizedAligned nextSizedAligned()
{
    static const SizedAligned next = nextDefinition<SizedAligned>(sizedAlignedName);
    return next;
}
Nothrow nextNothrow()
{
    static const Nothrow next = nextDefinition<Nothrow>("_ZdlPvRKSt9nothrow_t");
    return next;
}
AlignedNothrow nextAlignedNothrow()
{
    static const AlignedNothrow next = nextDefinition<AlignedNothrow>("_ZdlPvSt11align_val_tRKSt9nothrow_t");
    return next;
}

// True when the tracker knew the block and has released it.
bool releaseIfTracked(void* address)
{
    // An unknown address, such as one from another allocator, is left to forwarding.
    if (!memtrack::findUnit(address))
        return false;
    // Every form reports typeDelete, including the aligned and nothrow ones.
    memtrack::trackRelease(memtrack::nextOwnerFile, memtrack::nextOwnerLine, memtrack::nextOwnerFunction,
                           memtrack::typeDelete, address);
    return true;
}

}   // namespace

bool memtrack::heapDeleteIsForwarded()
{
    // True only when all six forms were found; any missing form sends its untracked blocks to
    // std::free.
    return nextPlain() && nextSized() && nextAligned() && nextSizedAligned() && nextNothrow() && nextAlignedNothrow();
}

void operator delete(void* address) noexcept
{
    // Null is a no-op; otherwise the tracker is tried first, then the hidden definition, then
    // std::free.
    if (!address || releaseIfTracked(address))
        return;
    if (const Plain next = nextPlain())
        return next(address);
    std::free(address);
}

void operator delete(void* address, std::size_t size) noexcept
{
    if (!address || releaseIfTracked(address))
        return;
    // Size and alignment reach the hidden definition unchanged, while the std::free fallback
    // ignores them.
    if (const Sized next = nextSized())
        return next(address, size);
    std::free(address);
}

void operator delete(void* address, std::align_val_t alignment) noexcept
{
    if (!address || releaseIfTracked(address))
        return;
    if (const Aligned next = nextAligned())
        return next(address, alignment);
    std::free(address);
}

void operator delete(void* address, std::size_t size, std::align_val_t alignment) noexcept
{
    if (!address || releaseIfTracked(address))
        return;
    if (const SizedAligned next = nextSizedAligned())
        return next(address, size, alignment);
    std::free(address);
}

void operator delete(void* address, const std::nothrow_t& tag) noexcept
{
    if (!address || releaseIfTracked(address))
        return;
    if (const Nothrow next = nextNothrow())
        return next(address, tag);
    std::free(address);
}

void operator delete(void* address, std::align_val_t alignment, const std::nothrow_t& tag) noexcept
{
    if (!address || releaseIfTracked(address))
        return;
    if (const AlignedNothrow next = nextAlignedNothrow())
        return next(address, alignment, tag);
    std::free(address);
}
