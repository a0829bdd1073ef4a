// The IndexedDB side lives in the page's JavaScript: the file system's IDBFS mount and its
// syncfs, with one flush at a time. Its state is kept on Module.pageStorage, where the page's
// tests can see whether writes are still under way.
#include "engine/backends/web/PageStorage.h"

#include <emscripten/emscripten.h>

#include <utility>

namespace Engine
{
namespace
{
struct StorageState
{
    std::function<void(const std::string&)> ready;
};

StorageState& State()
{
    static StorageState state;
    return state;
}
} // namespace
} // namespace Engine

// Called by the page once the folder is ready; `warning` is empty when it is kept.
extern "C" EMSCRIPTEN_KEEPALIVE void BreakwallPageStorageOpened(const char* warning)
{
    Engine::StorageState& state = Engine::State();
    auto ready = std::move(state.ready);
    state.ready = nullptr;
    if (ready)
        ready(warning ? std::string(warning) : std::string());
}

// clang-format off
EM_JS(void, PageStorageMount, (const char* folderText), {
    var folder = UTF8ToString(folderText);
    var storage = Module.pageStorage = {
        folder: folder, mounted: false, syncing: false, pending: false, flushes: 0, failures: 0
    };
    function opened(warning) {
        var text = allocateUTF8(warning);
        _BreakwallPageStorageOpened(text);
        _free(text);
    }
    storage.flush = function() {
        if (!storage.mounted) return;
        if (storage.syncing) { storage.pending = true; return; }
        storage.syncing = true;
        FS.syncfs(false, function(error) {
            storage.syncing = false;
            if (error) {
                storage.failures++;
                console.warn("The game's files could not be kept in the browser's storage: " + error);
            } else {
                storage.flushes++;
            }
            if (storage.pending) { storage.pending = false; storage.flush(); }
        });
    };
    try { FS.mkdirTree(folder); } catch (error) {}
    if (typeof indexedDB === "undefined") {
        opened("this browser keeps no files for the page");
        return;
    }
    try {
        FS.mount(IDBFS, {}, folder);
    } catch (error) {
        opened("the browser's storage cannot be used (" + error + ")");
        return;
    }
    FS.syncfs(true, function(error) {
        if (error) {
            opened("the browser's storage cannot be read (" + error + ")");
            return;
        }
        storage.mounted = true;
        opened("");
    });
});

EM_JS(void, PageStorageFlush, (), {
    if (Module.pageStorage) Module.pageStorage.flush();
});
// clang-format on

namespace Engine
{
void PageStorage::Open(const std::string& folder, std::function<void(const std::string& warning)> ready)
{
    State().ready = std::move(ready);
    PageStorageMount(folder.c_str());
}

void PageStorage::Flush()
{
    PageStorageFlush();
}
} // namespace Engine
