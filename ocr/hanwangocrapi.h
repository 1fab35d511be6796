#ifndef HANWANGOCRAPI_H
#define HANWANGOCRAPI_H

#include <QByteArray>
#include <QString>

class QRecursiveMutex;

// The binding of the OCR engine library "libhwocrdetect.so", loaded at run
// time by the system's library search (the programs' run path names the
// build's lib/ folder). Process-wide: the library, its entry points and one
// engine handle, created at the first recognition and kept for the process.
// Every call goes through RecognitionMutex, so one recognition runs at a
// time in the process, whatever the thread.
class HanwangOcrApi
{
public:
    // Loads the library and resolves its entry points; true when the
    // initialisation entry point is there. A failed load is tried again at
    // the next call.
    static bool TryLoadDll();
    // A new engine handle; null when the library does not load or refuses.
    static void* CreateHandle();
    static void ReleaseHandle(void* handle);
    // The process's engine handle, created on first use; null when none can be.
    static void* GetHandle();
    // Replaces the process's engine handle (not released).
    static void SetHandle(void* handle);

    // The engine's entry points; -1 when the library is not loaded.
    static int RecognizeFile(const QByteArray& imagePath, const QByteArray& resultPath, void* handle,
                             const QByteArray& tempDir);
    static int RecognizeImage(const QByteArray& image, int width, int height, int colorType,
                              const QByteArray& resultPath, void* handle, const QByteArray& tempDir);

    static QRecursiveMutex& RecognitionMutex();

    // Tests: the file name to load instead of "libhwocrdetect.so" (empty:
    // that name again), and forgetting the library and the handle so that
    // the next call loads afresh.
    static void SetLibraryName(const QString& name);
    static void Unload();
};

#endif // HANWANGOCRAPI_H
