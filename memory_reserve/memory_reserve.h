// Room to report running out of memory. Throwing std::bad_alloc and printing
// the message that follows need a little memory of their own; when the
// address space is nearly used up from the start, the runtime cannot even set
// aside its own pool for that, and a failed allocation would end the program
// without a word. The reserve is taken at the start of main and handed back
// at the first allocation that fails, just before the failure is thrown.
#pragma once

namespace memory_reserve {

// Takes the reserve (again, after an earlier failure used it up) and makes
// every failed allocation give it back before it throws. False when the
// reserve itself could not be had: the program has too little memory to do
// anything and should say so at once.
bool HoldMemoryReserve();

}  // namespace memory_reserve
