// The browser's frame loop: the page calls the frame once per display refresh. After a frame that
// wrote lasting files (preferences, the sound cache), the page's file system is copied to IndexedDB.
#include <emscripten.h>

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
    emscripten_set_main_loop(WebFrame, 0, true);  // does not return
    return 0;
}

}  // namespace engine::MainLoop
