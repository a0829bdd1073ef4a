// The send loop where the platform has threads: one thread that sleeps until the game appends a
// record, a retry's wait passes or a second goes by (to see a switch turned back on), and posts
// one batch at a time over HTTP.
#include <atomic>
#include <chrono>
#include <thread>

#include "engine/analytics/AnalyticsSendLoop.h"
#include "engine/analytics/HttpCollectorTransport.h"

namespace Engine
{
namespace
{
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point at)
{
    return std::chrono::duration<double>(at.time_since_epoch()).count();
}

class ThreadSendLoop final : public AnalyticsSendLoop
{
public:
    // A batch that takes longer than this without progress is given up and tried again later.
    static constexpr double PostSeconds = 10;

    ThreadSendLoop(AnalyticsSender& sender, AnalyticsOutbox& outbox)
        : sender_(sender), outbox_(outbox), transport_(sender.Address()), thread_([this] { Loop(); })
    {
    }

    ~ThreadSendLoop() override
    {
        stopping_ = true;
        outbox_.Interrupt();
        transport_.Stop();
        if (thread_.joinable())
            thread_.join();
    }

    void Finish(double seconds) override
    {
        finishBy_ = Seconds(Clock::now()) + seconds;
        finishing_ = true;
        outbox_.Interrupt();
        if (thread_.joinable())
            thread_.join();
    }

private:
    void Loop()
    {
        std::string body;
        uint64_t seen = 0;
        while (!stopping_)
        {
            seen = outbox_.Appended();
            double now = Seconds(Clock::now());
            if (finishing_)
            {
                // What waits goes now, with one more try even during a retry's wait; a game that
                // closes does not wait out a failure.
                double left = finishBy_ - now;
                if (left <= 0 || !sender_.NextBatch(std::max(now, sender_.RetryAt()), body))
                    return;
                Deliver(body, std::min(left, PostSeconds));
                if (sender_.RetryAt() > 0)
                    return;
                continue;
            }
            if (sender_.NextBatch(now, body))
            {
                Deliver(body, PostSeconds);
                continue;
            }
            double until = sender_.RetryAt() > now ? sender_.RetryAt() : now + 1;
            outbox_.WaitForAppend(seen, Clock::time_point(std::chrono::duration_cast<Clock::duration>(
                                            std::chrono::duration<double>(until))));
        }
    }

    void Deliver(const std::string& body, double seconds)
    {
        CollectorReply reply = stopping_ ? CollectorReply{0, "the game is closing"} : transport_.Post(body, seconds);
        sender_.Finished(reply, Seconds(Clock::now()));
    }

    AnalyticsSender& sender_;
    AnalyticsOutbox& outbox_;
    HttpCollectorTransport transport_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> finishing_{false};
    std::atomic<double> finishBy_{0};
    std::thread thread_;
};
} // namespace

std::unique_ptr<AnalyticsSendLoop> AnalyticsSendLoop::Start(AnalyticsSender& sender, AnalyticsOutbox& outbox)
{
    return std::make_unique<ThreadSendLoop>(sender, outbox);
}
} // namespace Engine
