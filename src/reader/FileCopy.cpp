#include "reader/FileCopy.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace filecopy {
namespace {

// The errors with which a file system says that it does not offer a way of copying.
bool unsupported(int error) {
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP ||
           error == ENOTTY || error == EBADF;
}

// Copies [offset, end) with copy_file_range; -1 with errno set when it fails, otherwise the
// number of bytes copied, fewer than asked only when the source ended early.
off_t copyRangeInKernel(int from, int to, off_t offset, off_t end) {
    off_t done = offset;
    while (done < end) {
        loff_t in = done;
        loff_t out = done;
        const ssize_t copied = ::copy_file_range(from, &in, to, &out, size_t(end - done), 0);
        if (copied < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (copied == 0)
            break;
        done += copied;
    }
    return done - offset;
}

off_t copyRangeByReading(int from, int to, off_t offset, off_t end) {
    char buffer[1 << 16];
    off_t done = offset;
    while (done < end) {
        const ssize_t got =
            ::pread(from, buffer, size_t(std::min<off_t>(end - done, sizeof buffer)), done);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (got == 0)
            break;
        for (ssize_t put = 0; put < got;) {
            const ssize_t written = ::pwrite(to, buffer + put, size_t(got - put), done + put);
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                return -1;
            }
            put += written;
        }
        done += got;
    }
    return done - offset;
}

// The data region that starts at or after `offset`: [start, end); none when only a hole is left.
std::optional<std::pair<off_t, off_t>> nextData(int from, off_t offset, off_t size) {
    off_t start = ::lseek(from, offset, SEEK_DATA);
    if (start < 0) {
        if (errno == ENXIO)
            return std::nullopt;
        // A file system that cannot tell holes: everything is data.
        return std::pair(offset, size);
    }
    if (start >= size)
        return std::nullopt;
    off_t end = ::lseek(from, start, SEEK_HOLE);
    if (end < 0 || end > size)
        end = size;
    return std::pair(start, end);
}

} // namespace

Outcome copy(int from, int to, off_t size, Methods allowed) {
    if (allowed.allows(Method::reflink) && ::ioctl(to, FICLONE, from) == 0)
        return {Method::reflink, 0};
    std::optional<Method> method;
    if (allowed.allows(Method::copyFileRange))
        method = Method::copyFileRange;
    else if (allowed.allows(Method::readWrite))
        method = Method::readWrite;
    else
        return {std::nullopt, EOPNOTSUPP};

    for (off_t offset = 0; offset < size;) {
        const auto region = nextData(from, offset, size);
        if (!region)
            break;
        const auto [start, end] = *region;
        off_t copied = *method == Method::copyFileRange ? copyRangeInKernel(from, to, start, end)
                                                        : copyRangeByReading(from, to, start, end);
        if (copied < 0 && *method == Method::copyFileRange && unsupported(errno) &&
            allowed.allows(Method::readWrite)) {
            method = Method::readWrite;
            copied = copyRangeByReading(from, to, start, end);
        }
        if (copied < 0)
            return {std::nullopt, errno};
        if (copied < end - start)
            return {std::nullopt, 0};
        offset = end;
    }
    if (::ftruncate(to, size) != 0)
        return {std::nullopt, errno};
    return {method, 0};
}

} // namespace filecopy
