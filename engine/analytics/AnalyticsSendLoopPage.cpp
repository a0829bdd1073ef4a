// The send loop in the page, which has no threads: a timer of the browser looks at the outbox
// four times a second, between frames, and posts a batch with the browser's own asynchronous
// fetch (gzip through the browser's compression stream where it has one); the answer comes
// back through the browser's event loop. Nothing of it runs inside a frame. The records that
// the game appended are written through to the browser's storage on the next tick.
#include <emscripten/emscripten.h>

#include <string>

#include "engine/analytics/AnalyticsSendLoop.h"
#include "engine/base/DeviceStorageSetup.h"
#include "engine/base/Path.h"

// Called by the page's timer and by the answer of a post; `loop` is the PageSendLoop.
extern "C" EMSCRIPTEN_KEEPALIVE void BreakwallAnalyticsTick(void* loop);
extern "C" EMSCRIPTEN_KEEPALIVE void BreakwallAnalyticsPosted(void* loop, int status, const char* text);

// clang-format off
EM_JS(void, PageAnalyticsStart, (void* loop), {
    var send = Module.analyticsSending = { loop: loop, posts: 0, failures: 0, live: true };
    send.timer = setInterval(function() { if (send.live) _BreakwallAnalyticsTick(send.loop); }, 250);
});

EM_JS(void, PageAnalyticsStop, (), {
    var send = Module.analyticsSending;
    if (!send) return;
    send.live = false;
    clearInterval(send.timer);
});

EM_JS(void, PageAnalyticsPost, (const char* urlText, const char* bodyText), {
    var send = Module.analyticsSending;
    var url = UTF8ToString(urlText);
    var body = UTF8ToString(bodyText);
    var headers = { "Content-Type": "application/x-ndjson" };
    var ready;
    if (typeof CompressionStream !== "undefined") {
        headers["Content-Encoding"] = "gzip";
        var stream = new Blob([body]).stream().pipeThrough(new CompressionStream("gzip"));
        ready = new Response(stream).arrayBuffer();
    } else {
        ready = Promise.resolve(body);
    }
    function done(status, text) {
        if (!send.live) return;
        if (status >= 200 && status < 300) send.posts++; else send.failures++;
        var copy = allocateUTF8(text);
        _BreakwallAnalyticsPosted(send.loop, status, copy);
        _free(copy);
    }
    ready.then(function(payload) {
        return fetch(url, { method: "POST", headers: headers, body: payload, keepalive: payload.byteLength < 60000 });
    }).then(function(response) {
        return response.text().then(function(text) { done(response.status, text); });
    }).catch(function(error) {
        done(0, "no answer (" + error + ")");
    });
});
// clang-format on

namespace Engine
{
namespace
{
double Now()
{
    return emscripten_get_now() / 1000.0;
}

} // namespace

class PageSendLoop final : public AnalyticsSendLoop
{
public:
    PageSendLoop(AnalyticsSender& sender, AnalyticsOutbox& outbox)
        : sender_(sender), outbox_(outbox), url_(sender.Address().EventsUrl()),
          outboxPath_(Path::Combine(outbox.Folder(), AnalyticsOutbox::OutboxFile))
    {
        PageAnalyticsStart(this);
    }
    ~PageSendLoop() override { PageAnalyticsStop(); }

    // The page cannot wait: what waits is posted now, and the browser finishes the post while
    // the page stays open (the rest waits in the browser's storage for the next visit).
    void Finish(double) override { Tick(); }

    void Tick()
    {
        uint64_t appended = outbox_.Appended();
        if (appended != flushed_)
        {
            flushed_ = appended;
            DeviceStorageSetup::FileAppended(outboxPath_);
        }
        if (sender_.NextBatch(Now(), body_))
            PageAnalyticsPost(url_.c_str(), body_.c_str());
    }

    void Posted(int status, const char* text) { sender_.Finished({status, text ? text : ""}, Now()); }

private:
    AnalyticsSender& sender_;
    AnalyticsOutbox& outbox_;
    std::string url_;
    std::string outboxPath_;
    std::string body_;
    uint64_t flushed_ = 0;
};

std::unique_ptr<AnalyticsSendLoop> AnalyticsSendLoop::Start(AnalyticsSender& sender, AnalyticsOutbox& outbox)
{
    return std::make_unique<PageSendLoop>(sender, outbox);
}
} // namespace Engine

extern "C" void BreakwallAnalyticsTick(void* loop)
{
    static_cast<Engine::PageSendLoop*>(loop)->Tick();
}

extern "C" void BreakwallAnalyticsPosted(void* loop, int status, const char* text)
{
    static_cast<Engine::PageSendLoop*>(loop)->Posted(status, text);
}
