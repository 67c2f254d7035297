/*
 * Runs a small HTTP responder on its own thread, so that a client under test can talk to a local
 * address. The constructor binds the listener and starts the thread; run() then serves one
 * connection at a time, reading up to the blank line that ends the request head before it replies
 * or goes silent. The destructor and the thread share the listener, and closing it is what ends a
 * pending wait.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

namespace et
{
/** An HTTP server on 127.0.0.1 that answers every request with one fixed JSON body, or
    holds the connection open without answering (an update server that never replies). */
class LoopbackHttpServer : private juce::Thread
{
public:
    explicit LoopbackHttpServer (juce::String replyBody, bool hangWithoutAnswer = false)
        : juce::Thread ("loopback http"), body (std::move (replyBody)), hang (hangWithoutAnswer)
    {
        // Port 0 lets the system pick a free port, which is read back below. If binding fails, no
        // thread starts and port stays 0.
        if (listener.createListener (0, "127.0.0.1"))
        {
            port = listener.getBoundPort();
            startThread();
        }
    }

    ~LoopbackHttpServer() override
    {
        // The flag must be set before the listener closes: the ended wait returns null, and the
        // loop then sees the flag instead of waiting again.
        signalThreadShouldExit();
        listener.close();
        stopThread (5000);
    }

    juce::String base() const { return "http://127.0.0.1:" + juce::String (port); }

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
                // The 100 ms limit lets a silent client delay shutdown only briefly.
                if (client->waitUntilReady (true, 100) <= 0)
                    continue;
                const int got = client->read (buffer, sizeof (buffer), false);
                if (got <= 0)
                    break;
                request += juce::String::fromUTF8 (buffer, got);
            }

            if (hang)
            {
                // Never answer: writing to a connection the client gave up on would raise SIGPIPE.
                while (! threadShouldExit())
                    juce::Thread::sleep (20);
                return;
            }

            // Content-Length counts UTF-8 bytes, not characters, so the size is taken from the
            // converted text.
            const auto text = body.toStdString();
            juce::String head;
            head << "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " << (int) text.size()
                 << "\r\nConnection: close\r\n\r\n";
            const auto headText = head.toStdString();
            client->write (headText.data(), (int) headText.size());
            client->write (text.data(), (int) text.size());
        }
    }

    juce::StreamingSocket listener;
    int port = 0;
    const juce::String body;
    const bool hang;
};
} // namespace et
