#ifndef ADDRESSSPACELIMIT_H
#define ADDRESSSPACELIMIT_H

#include <QFile>
#include <QList>
#include <QByteArray>

#include <sys/resource.h>
#include <unistd.h>

// AddressSanitizer, as GCC and clang each tell it.
#if defined(__SANITIZE_ADDRESS__)
#define TAVRO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVRO_ADDRESS_SANITIZER 1
#endif
#endif

// While it lives the process may take at most `bytes` more address space
// than it holds when it is made: a drawing that would take gigabytes fails
// its allocation (and the test with it) instead of taking the machine's
// memory. Nothing is limited under AddressSanitizer, whose shadow memory
// reserves terabytes of address space.
class AddressSpaceLimit
{
public:
    explicit AddressSpaceLimit(rlim_t bytes)
    {
#if defined(TAVRO_ADDRESS_SANITIZER)
        Q_UNUSED(bytes)
#else
        QFile statm(QStringLiteral("/proc/self/statm"));
        if (!statm.open(QIODevice::ReadOnly) || getrlimit(RLIMIT_AS, &old) != 0)
            return;
        const QList<QByteArray> fields = statm.readAll().split(' ');
        bool ok = false;
        const rlim_t pages = fields.value(0).toULongLong(&ok);
        if (!ok)
            return;
        rlimit limit = old;
        limit.rlim_cur = pages * rlim_t(sysconf(_SC_PAGESIZE)) + bytes;
        if (old.rlim_cur != RLIM_INFINITY && old.rlim_cur < limit.rlim_cur)
            return;
        active = setrlimit(RLIMIT_AS, &limit) == 0;
#endif
    }
    ~AddressSpaceLimit()
    {
        if (active)
            setrlimit(RLIMIT_AS, &old);
    }
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

private:
    rlimit old {};
    bool active = false;
};

#endif // ADDRESSSPACELIMIT_H
