// The persistent data folder in the browser: a folder of the page's file system kept in the
// browser's IndexedDB storage, so that progress, preferences and logs survive a reload and a
// closed tab. Files are written in memory as everywhere (atomic replacement included) and the
// folder is written through to IndexedDB by Flush, in one storage transaction, so the stored
// copy holds either the old or the new state of every file.
#pragma once

#include <functional>
#include <string>

namespace Engine
{
class PageStorage
{
public:
    // Mounts `folder` on the browser's storage and reads what was kept there, then calls
    // `ready` (later, from the browser's event loop) with an empty text, or with a warning when
    // the browser keeps nothing for this page (the folder then lives in memory only).
    static void Open(const std::string& folder, std::function<void(const std::string& warning)> ready);
    // Writes the folder through to the browser's storage. Returns at once; the write runs in
    // the background, and a flush asked for while one runs follows it.
    static void Flush();
};
} // namespace Engine
