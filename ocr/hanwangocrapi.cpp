/*
 * Loads the engine library with dlopen on first need and keeps it, its four entry points and one
 * engine handle in a single function-local Binding. Every method locks the same recursive mutex,
 * so GetHandle can call CreateHandle, which calls TryLoadDll, without deadlocking, and HanwangOcr
 * can hold the lock across a whole recognition. Unload closes everything but the chosen library
 * name, so the next call loads afresh.
 */
#include "ocr/hanwangocrapi.h"

#include "common/logcategories.h"
#include "platform/hwocr/hwocr.h"

#include <QFile>
#include <QMutexLocker>
#include <QRecursiveMutex>

#include <dlfcn.h>

namespace {
const char* const defaultLibraryName = "libhwocrdetect.so";

struct Binding
{
    QByteArray libraryName = defaultLibraryName;
    void* library = nullptr;
    // These pointers are filled by dlsym, and each stays null when its symbol is absent from the
    // library.
    decltype(&HWOCR_SDKInitialize) initialize = nullptr;
    decltype(&HWOCR_RecognizeImage) recognizeImage = nullptr;
    decltype(&HWOCR_RecognizeFile) recognizeFile = nullptr;
    decltype(&HWOCR_SDKExit) exit = nullptr;
    void* handle = nullptr;
};

Binding& binding()
{
    static Binding state;
    return state;
}

template <typename Function>
void resolve(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
}
}

QRecursiveMutex& HanwangOcrApi::RecognitionMutex()
{
    static QRecursiveMutex mutex;
    return mutex;
}

bool HanwangOcrApi::TryLoadDll()
{
    QMutexLocker lock(&RecognitionMutex());
    Binding& state = binding();
    // A resolved initialisation entry point means an earlier load succeeded, so the library is not
    // opened twice.
    if (state.initialize != nullptr)
        return true;
    // dlopen from our own code, not through QLibrary inside Qt: the search
    // then follows this program's run path.
    state.library = dlopen(state.libraryName.constData(), RTLD_NOW | RTLD_LOCAL);
    if (state.library == nullptr) {
        qCWarning(lcOcr) << "OCR engine library does not load:" << dlerror();
        return false;
    }
    resolve(state.library, "HWOCR_SDKInitialize", state.initialize);
    resolve(state.library, "HWOCR_RecognizeImage", state.recognizeImage);
    resolve(state.library, "HWOCR_RecognizeFile", state.recognizeFile);
    resolve(state.library, "HWOCR_SDKExit", state.exit);
    // Only the initialisation entry point is required here. A missing recognition entry point
    // shows up later as -1 from RecognizeFile or RecognizeImage.
    return state.initialize != nullptr;
}

void* HanwangOcrApi::CreateHandle()
{
    QMutexLocker lock(&RecognitionMutex());
    if (!TryLoadDll())
        return nullptr;
    void* handle = nullptr;
    // A nonzero status from initialisation gives no handle.
    if (binding().initialize(&handle) != 0)
        return nullptr;
    return handle;
}

void HanwangOcrApi::ReleaseHandle(void* handle)
{
    QMutexLocker lock(&RecognitionMutex());
    if (handle != nullptr && binding().exit != nullptr)
        binding().exit(handle);
}

void* HanwangOcrApi::GetHandle()
{
    QMutexLocker lock(&RecognitionMutex());
    // A failed creation stores null, so the next call tries again.
    if (binding().handle == nullptr)
        binding().handle = CreateHandle();
    return binding().handle;
}

void HanwangOcrApi::SetHandle(void* handle)
{
    QMutexLocker lock(&RecognitionMutex());
    binding().handle = handle;
}

int HanwangOcrApi::RecognizeFile(const QByteArray& imagePath, const QByteArray& resultPath, void* handle,
                                 const QByteArray& tempDir)
{
    QMutexLocker lock(&RecognitionMutex());
    if (binding().recognizeFile == nullptr)
        return -1;
    return binding().recognizeFile(imagePath.constData(), resultPath.constData(), 200, handle, 0,
                                   tempDir.constData());
}

int HanwangOcrApi::RecognizeImage(const QByteArray& image, int width, int height, int colorType,
                                  const QByteArray& resultPath, void* handle, const QByteArray& tempDir)
{
    QMutexLocker lock(&RecognitionMutex());
    if (binding().recognizeImage == nullptr)
        return -1;
    return binding().recognizeImage(reinterpret_cast<const unsigned char*>(image.constData()), image.size(), width,
                                    height, colorType, resultPath.constData(), 0, handle, 0, tempDir.constData());
}

void HanwangOcrApi::SetLibraryName(const QString& name)
{
    QMutexLocker lock(&RecognitionMutex());
    // An empty name restores the default. Any other name is converted with the local file-name
    // encoding that dlopen expects.
    binding().libraryName = name.isEmpty() ? QByteArray(defaultLibraryName) : QFile::encodeName(name);
}

void HanwangOcrApi::Unload()
{
    QMutexLocker lock(&RecognitionMutex());
    Binding& state = binding();
    // The handle is released before dlclose because the exit entry point lives in the library
    // being closed.
    ReleaseHandle(state.handle);
    if (state.library != nullptr)
        dlclose(state.library);
    const QByteArray name = state.libraryName;
    // Resetting the whole struct nulls the library, the entry points and the handle. Only the
    // chosen library name is carried over.
    state = Binding();
    state.libraryName = name;
}
