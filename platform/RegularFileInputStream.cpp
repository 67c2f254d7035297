#include "platform/RegularFileInputStream.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::unique_ptr<RegularFileInputStream> RegularFileInputStream::open (const juce::File& file, OpenError& error,
                                                                      juce::String& detail)
{
    error = OpenError::none;
    detail = {};
    const auto path = file.getFullPathName();

    auto fail = [&] (OpenError e, int err)
    {
        error = e;
        detail = err != 0 ? juce::String (std::strerror (err)) : juce::String();
        return std::unique_ptr<RegularFileInputStream>();
    };

    struct stat info {};
    if (path.isEmpty() || ::stat (path.toRawUTF8(), &info) != 0)
        return fail (errno == ENOENT || errno == ENOTDIR || path.isEmpty() ? OpenError::missing : OpenError::unreadable,
                     path.isEmpty() ? 0 : errno);
    if (! S_ISREG (info.st_mode))
        return fail (OpenError::notRegularFile, 0);

    const int fd = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return fail (errno == ENOENT ? OpenError::missing : OpenError::unreadable, errno);

    struct stat opened {};
    if (::fstat (fd, &opened) != 0 || ! S_ISREG (opened.st_mode))
    {
        const int err = errno;
        ::close (fd);
        return fail (S_ISREG (opened.st_mode) ? OpenError::unreadable : OpenError::notRegularFile,
                     S_ISREG (opened.st_mode) ? err : 0);
    }

    return std::unique_ptr<RegularFileInputStream> (new RegularFileInputStream (fd, (juce::int64) opened.st_size));
}

RegularFileInputStream::RegularFileInputStream (int descriptor, juce::int64 length)
    : fd (descriptor), totalLength (length)
{
}

RegularFileInputStream::~RegularFileInputStream()
{
    if (fd >= 0)
        ::close (fd);
}

int RegularFileInputStream::read (void* destBuffer, int maxBytesToRead)
{
    if (destBuffer == nullptr || maxBytesToRead <= 0)
        return 0;

    int total = 0;
    auto* dest = static_cast<char*> (destBuffer);
    while (total < maxBytesToRead)
    {
        const auto got = ::pread (fd, dest + total, (size_t) (maxBytesToRead - total), (off_t) position);
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            readError = true;
            break;
        }
        if (got == 0)
            break;
        total += (int) got;
        position += got;
    }
    return total;
}

bool RegularFileInputStream::setPosition (juce::int64 newPosition)
{
    if (newPosition < 0)
        return false;
    position = newPosition;
    return true;
}
