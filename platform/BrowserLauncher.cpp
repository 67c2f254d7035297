/*
 * Passes a web address to an external program as its one argument, once a strict character check
 * has accepted it. The program runs in a grandchild process that the caller does not wait for;
 * only the short-lived child in between is reaped. The program's name comes from one process-wide
 * string, with a default when that is empty.
 */
#include "platform/BrowserLauncher.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
juce::String& launcherOverride()
{
    static juce::String program;
    return program;
}

bool isHostCharacter (juce::juce_wchar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool isTailCharacter (juce::juce_wchar c)
{
    return isHostCharacter (c) || juce::String ("_~/?#=&+%:,@").containsChar (c);
}
} // namespace

bool BrowserLauncher::isSafeHttpsUrl (const juce::String& url)
{
    constexpr int maxLength = 2048;
    if (url.length() > maxLength || ! url.startsWith ("https://"))
        return false;

    const auto rest = url.substring (8);
    int i = 0;
    const int n = rest.length();

    // Host: labels of letters, digits and hyphens, separated by single dots.
    while (i < n && isHostCharacter (rest[i]))
        ++i;

    const auto host = rest.substring (0, i);
    if (host.isEmpty() || host.startsWithChar ('.') || host.endsWithChar ('.') || host.contains ("..")
        || host.startsWithChar ('-'))
        return false;

    if (i < n && rest[i] == ':')
    {
        const int portStart = ++i;
        while (i < n && rest[i] >= '0' && rest[i] <= '9')
            ++i;
        // A colon needs one to five digits after it: "host:" and "host:123456" are both refused.
        if (i == portStart || i - portStart > 5)
            return false;
    }

    if (i < n && rest[i] != '/' && rest[i] != '?' && rest[i] != '#')
        return false;

    for (; i < n; ++i)
        if (! isTailCharacter (rest[i]))
            return false;

    return true;
}

bool BrowserLauncher::open (const juce::String& url)
{
    if (! isSafeHttpsUrl (url))
        return false;

    const auto program = launcherOverride().isNotEmpty() ? launcherOverride() : juce::String ("xdg-open");

    // Everything the child needs is prepared before fork: after it only async-signal-safe calls.
    const std::string programText = program.toStdString();
    const std::string urlText = url.toStdString();
    // These pointers refer into the two strings above, which must stay alive and unchanged until
    // execvp.
    char* const argv[] = { const_cast<char*> (programText.c_str()), const_cast<char*> (urlText.c_str()), nullptr };

    const pid_t child = fork();
    if (child < 0)
        return false;

    if (child == 0)
    {
        // The intermediate child starts the launcher and leaves at once, so the launcher
        // is adopted by init and never becomes our zombie.
        setsid();
        const pid_t grandchild = fork();
        if (grandchild == 0)
        {
            const int devNull = ::open ("/dev/null", O_RDWR);
            if (devNull >= 0)
            {
                dup2 (devNull, 0);
                dup2 (devNull, 1);
                dup2 (devNull, 2);
            }
            execvp (argv[0], argv);
            // Reached only when execvp fails; _exit skips the exit handlers and static destructors
            // inherited from the parent.
            _exit (127);
        }
        _exit (grandchild < 0 ? 1 : 0);
    }

    int status = 0;
    // A signal can interrupt the wait, and giving up then would leave the child as a zombie.
    while (waitpid (child, &status, 0) < 0 && errno == EINTR) {}
    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
}

void BrowserLauncher::setLauncherProgramForTesting (const juce::String& program)
{
    launcherOverride() = program;
}
