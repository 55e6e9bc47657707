// The browser's frame loop: the page calls the frame once per display refresh. After a frame that
// wrote lasting files (preferences, the sound cache), the page's file system is copied to IndexedDB.
#include <emscripten.h>
#include <emscripten/eventloop.h>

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
    // One copy at a time; writes during a copy are taken by the next one.
    EM_ASM({
        if (Module.florimoSyncing) { Module.florimoSyncAgain = true; return; }
        Module.florimoSyncing = true;
        const done = (err) => {
            Module.florimoSyncing = false;
            if (err) console.warn('florimo: cannot keep files in IndexedDB: ' + err);
            if (Module.florimoSyncAgain) { Module.florimoSyncAgain = false; _florimo_sync_files_again(); }
        };
        FS.syncfs(false, done);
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
    emscripten_unwind_to_js_event_loop();  // leaves the caller's stack as it is; does not return
}

}  // namespace engine::MainLoop
