#ifndef FILESIZESIGNAL_H
#define FILESIZESIGNAL_H

#include <csignal>

// A write past the process's file size limit (ulimit -f) ends the process by
// SIGXFSZ, with whatever it had not saved, unless the signal is ignored;
// ignored, the write fails (EFBIG, "File too large") and is reported as any
// failed write is. Every program of ours, the tools included, calls this
// before it writes anything.
inline void IgnoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

#endif // FILESIZESIGNAL_H
