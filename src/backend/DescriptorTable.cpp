#include "backend/DescriptorTable.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

namespace {
// Past this the few doublings left are rare enough to pay when they come.
constexpr rlim_t maximumReserved = rlim_t{1} << 17;
} // namespace

void DescriptorTable::reserveToLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return;
    const rlim_t reserved = std::min(limit.rlim_cur, maximumReserved);
    const int file = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return;
    // A descriptor at the last slot makes the kernel size the table for it.
    const int last = ::fcntl(file, F_DUPFD_CLOEXEC, static_cast<int>(reserved) - 1);
    if (last >= 0)
        ::close(last);
    ::close(file);
}
