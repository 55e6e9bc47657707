// The browser's frame loop: the page calls the frame once per display refresh. After a frame that
// wrote lasting files (preferences, the sound cache), the page's file system is copied to IndexedDB.
#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/stack.h>

#include <atomic>
#include <cstdlib>

#include "engine/core/Files.h"
#include "engine/platform/MainLoop.h"

namespace engine::MainLoop {
namespace {
std::function<bool()> webFrame;
std::function<int()> webFinish;
std::atomic<bool> webFilesWritten{false};

void WebSyncFiles() {
    // One copy at a time; writes during a copy are taken by the next one. Worker threads write the
    // sound cache under temporary names and rename them into place, so a copy may find a file gone
    // that it had listed (ENOENT): it is made again a moment later. Other failures are said.
    EM_ASM({
        if (Module.florimoSyncing) { Module.florimoSyncAgain = true; return; }
        Module.florimoSyncing = true;
        FS.syncfs(false, (err) => {
            Module.florimoSyncing = false;
            const raced = err && err.errno === 44;
            if (err && !raced) console.warn('florimo: cannot keep files in IndexedDB: ' + err + ' (errno ' + err.errno + ')');
            if (raced) setTimeout(_florimo_sync_files_again, 250);
            else if (Module.florimoSyncAgain) { Module.florimoSyncAgain = false; _florimo_sync_files_again(); }
        });
    });
}

void WebFrame() {
    if (!webFrame()) {
        emscripten_cancel_main_loop();
        const int status = webFinish();
        if (webFilesWritten) WebSyncFiles();
        emscripten_force_exit(status);
        return;
    }
    if (webFilesWritten.exchange(false)) WebSyncFiles();
}
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void florimo_sync_files_again() { WebSyncFiles(); }

int Run(std::function<bool()> frame, std::function<double()>, std::function<int()> finish) {
    webFrame = std::move(frame);
    webFinish = std::move(finish);
    Files::SetWriteListener([] { webFilesWritten = true; });
    emscripten_set_main_loop(WebFrame, 0, false);
    // For measuring, the page may ask for frames as fast as they come rather than one per refresh.
    if (EM_ASM_INT({ return Module.florimoImmediate ? 1 : 0; })) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
    // The callers' frames hold the game's state (the host, the input, the window) for as long as the
    // page runs, but the unwind below passes through the runtime's exception wrappers, each of which
    // puts the stack pointer back to where its call began: at the end it stands where main() was called,
    // and every later call from the page (a frame, a touch, the sound) would overwrite those frames.
    // Once the unwind is over, the stack goes on from this frame down instead.
    const uintptr_t keep = emscripten_stack_get_current();
    EM_ASM({ queueMicrotask(() => stackRestore($0)); }, keep);
    emscripten_unwind_to_js_event_loop();  // does not return
}

}  // namespace engine::MainLoop
