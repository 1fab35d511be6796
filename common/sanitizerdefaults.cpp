// In the sanitizer build (scripts/build-fuzz.sh --all) every program and
// test reports its leaks as it ends; these are the libraries' own, not
// ours: the caches fontconfig, D-Bus and CUPS keep for the whole process,
// and the screens Qt's offscreen platform never gives back. The libraries
// are built without frame pointers, so an allocation's stack ends at its
// first frame inside them: they are named by that frame. What only they
// hold is passed over with them (a screen's private part); a leak of an
// object of ours is still reported: its stack names our code, and nothing
// named here holds it.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_options();

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n"
           "leak:libcups.so\n"
           "leak:libqoffscreen.so\n"
           "leak:QPlatformScreen::QPlatformScreen\n"
           "leak:QScreen::QScreen\n"
           "leak:QWindowSystemInterface::handleScreenAdded\n";
}

// Silent about the leaks it passed over: what a program writes on standard
// error is what the tests read.
extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}
