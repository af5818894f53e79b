#pragma once
// What every Lumova program does first, before any window or run: the arithmetic environment,
// then the decimal separator read once from the user's locale, and how the memory allocator
// grows its heaps.

namespace lumova {

void StartUp();

}  // namespace lumova
