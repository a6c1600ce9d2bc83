// The C library heap's settings for a whole program, made once at the start
// of main before anything much is allocated. The player and the benchmark
// programs (which measure what the player does) make the same settings.
#pragma once

// False where the heap takes no such settings (another C library, or a
// sanitizer's allocator in place of the C library's).
bool ConfigureProcessHeap();
