#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>

namespace vt
{
/** A one-connection-at-a-time HTTP server on 127.0.0.1 for tests that must never reach the
    network: it answers every request with the reply the test gives it, or holds the
    connection open without answering (a server that never replies). */
class LoopbackHttpServer : private juce::Thread
{
public:
    struct Reply
    {
        int status = 200;
        juce::String body;
        juce::String extraHeaders;
        bool hang = false; // accept and read the request, then never answer
    };

    explicit LoopbackHttpServer (std::function<Reply (const juce::String& path)> handlerToUse)
        : juce::Thread ("loopback http"), handler (std::move (handlerToUse))
    {
        if (! listener.createListener (0, "127.0.0.1"))
            return;
        port = listener.getBoundPort();
        startThread();
    }

    /** Answers every request with 200 and this JSON body, or never answers. */
    explicit LoopbackHttpServer (const juce::String& body, bool hangWithoutAnswer = false)
        : LoopbackHttpServer ([body, hangWithoutAnswer] (const juce::String&) { return Reply { 200, body, {}, hangWithoutAnswer }; })
    {
    }

    ~LoopbackHttpServer() override
    {
        signalThreadShouldExit();
        listener.close();
        stopThread (5000);
    }

    juce::String base() const { return "http://127.0.0.1:" + juce::String (port); }
    int requestCount() const { return requests.load(); }
    juce::String lastPath() const { const juce::ScopedLock sl (pathLock); return path; }

private:
    void run() override
    {
        while (! threadShouldExit())
        {
            std::unique_ptr<juce::StreamingSocket> client (listener.waitForNextConnection());
            if (client == nullptr)
                continue;

            juce::String request;
            char buffer[1024];
            while (! request.contains ("\r\n\r\n") && ! threadShouldExit())
            {
                if (client->waitUntilReady (true, 100) <= 0)
                    continue;
                const int got = client->read (buffer, sizeof (buffer), false);
                if (got <= 0)
                    break;
                request += juce::String::fromUTF8 (buffer, got);
            }

            const auto requestPath = request.fromFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf (" ", false, false);
            {
                const juce::ScopedLock sl (pathLock);
                path = requestPath;
            }
            ++requests;

            const auto reply = handler (requestPath);
            if (reply.hang)
            {
                // Never answer: writing to a connection the client gave up on would raise SIGPIPE.
                while (! threadShouldExit())
                    juce::Thread::sleep (20);
                return;
            }

            const auto body = reply.body.toStdString();
            juce::String head;
            head << "HTTP/1.1 " << reply.status << " X\r\nContent-Type: application/json\r\nContent-Length: "
                 << (int) body.size() << "\r\nConnection: close\r\n" << reply.extraHeaders << "\r\n";
            const auto headText = head.toStdString();
            client->write (headText.data(), (int) headText.size());
            client->write (body.data(), (int) body.size());
        }
    }

    std::function<Reply (const juce::String&)> handler;
    juce::StreamingSocket listener;
    int port = 0;
    std::atomic<int> requests { 0 };
    juce::CriticalSection pathLock;
    juce::String path;
};
} // namespace vt
