// Backs the C heap of a short-lived, allocation-heavy process with huge
// pages where the system offers them, so that building trees by the million
// pays one page fault per 2 MiB instead of one per 4 KiB (on a virtual
// machine a fault costs more than the work done in the page it brings in).
//
// The heap keeps what is freed (no trimming, no separate mappings for
// large blocks below 32 MiB) and grows in steps of `reserve` bytes; the
// step the call makes is advised for transparent huge pages. Memory is only
// reserved, not touched: the resident size grows with what is used, rounded
// to huge pages. Where huge pages or the heap settings are not available
// (another allocator, the sanitizers, a system without them) the call
// changes nothing and the heap works as before. Call it once, early in main,
// before the heap has grown much. Cost: a few system calls.
#ifndef QUORVEL_UTIL_HUGE_PAGE_HEAP_H
#define QUORVEL_UTIL_HUGE_PAGE_HEAP_H

#include <cstddef>

// Whether the advice was given (the heap was grown and advised).
bool use_huge_page_heap(std::size_t reserve = std::size_t(256) << 20);

#endif
