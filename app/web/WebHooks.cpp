// What the page and its tests may ask the running game, from JavaScript between frames:
//   Module.ccall('florimo_state', 'string')        -> the world's JSON snapshot, as --dump-state writes it
//   Module.ccall('florimo_frame_count', 'number')  -> frames run so far
//   Module.ccall('florimo_pool_workers', 'number') -> threads of the worker pool (0: the page has none)
//   Module.ccall('florimo_heap_used', 'number')    -> bytes of the heap in use (the page's memory is larger:
//                                                     it grows in steps and never shrinks)
#include <emscripten.h>
#include <malloc.h>

#include <string>

#include "app/StateDump.h"
#include "engine/core/Time.h"
#include "engine/core/WorkerPool.h"

extern "C" EMSCRIPTEN_KEEPALIVE const char* florimo_state() {
    static std::string text;  // valid until the next call
    text = florimo::app::WorldState().dump();
    return text.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE int florimo_frame_count() { return engine::Time::frameCount; }

extern "C" EMSCRIPTEN_KEEPALIVE int florimo_pool_workers() { return engine::WorkerPool::Shared().Workers(); }

extern "C" EMSCRIPTEN_KEEPALIVE double florimo_heap_used() { return static_cast<double>(mallinfo().uordblks); }
