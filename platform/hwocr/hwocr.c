/* libhwocrdetect stand-in: see hwocr.h. */
#define _POSIX_C_SOURCE 200809L
#include "hwocr.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* Used when HWOCR_STUB_TEMPLATE is unset or empty. It holds both size placeholders and an empty
   Block array. */
static const char defaultTemplate[] = "{\"nWidth\": {{width}}, \"nHeight\": {{height}}, \"Block\": []}";
/* Only this variable's address is accepted as a handle: HWOCR_SDKInitialize hands it out, and
   every other call compares against it. */
static int handleMarker;

/* HWOCR_STUB_DELAY_MS: how long each recognition takes, to let tests catch
 * a run in the middle. */
static void stubDelay(void)
{
    const char* text = getenv("HWOCR_STUB_DELAY_MS");
    /* strtol yields 0 for text that is not a number, so a missing, empty, zero or negative value
       adds no delay. */
    const long ms = text != NULL ? strtol(text, NULL, 10) : 0;
    if (ms <= 0)
        return;
    /* The milliseconds are split into seconds and nanoseconds; for example, 1500 becomes 1 s and
       500000000 ns. */
    struct timespec delay = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&delay, NULL);
}

static int failing(void)
{
    const char* flag = getenv("HWOCR_STUB_FAIL");
    /* A variable that is set but empty does not make recognition fail. */
    return flag != NULL && flag[0] != '\0';
}

/* The whole file in a NUL-terminated buffer the caller frees; NULL when it
 * cannot be read. */
static char* readFile(const char* path, long* size)
{
    FILE* file = fopen(path, "rb");
    if (file == NULL)
        return NULL;
    char* bytes = NULL;
    if (fseek(file, 0, SEEK_END) == 0) {
        const long length = ftell(file);
        if (length >= 0 && fseek(file, 0, SEEK_SET) == 0) {
            /* One extra byte is allocated for the terminating NUL. *size is written only when the
               whole file was read, and an empty file gives an empty buffer, not NULL. */
            bytes = malloc((size_t)length + 1);
            if (bytes != NULL && fread(bytes, 1, (size_t)length, file) != (size_t)length) {
                free(bytes);
                bytes = NULL;
            }
            if (bytes != NULL) {
                bytes[length] = '\0';
                *size = length;
            }
        }
    }
    fclose(file);
    return bytes;
}

static unsigned long bigEndian32(const unsigned char* p)
{
    return ((unsigned long)p[0] << 24) | ((unsigned long)p[1] << 16) | ((unsigned long)p[2] << 8) | p[3];
}

/* Width and height from the IHDR chunk of a PNG file; 0 x 0 otherwise. */
static void pngSize(const char* path, unsigned long* width, unsigned long* height)
{
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    unsigned char head[24];
    *width = 0;
    *height = 0;
    FILE* file = fopen(path, "rb");
    if (file == NULL)
        return;
    /* The first 24 bytes must be present: the signature, the IHDR chunk's length and type, then
       width and height as big-endian 32-bit values at offsets 16 and 20. A shorter or different
       file leaves the size at 0 x 0 without an error. */
    if (fread(head, 1, sizeof head, file) == sizeof head && memcmp(head, signature, 8) == 0
        && memcmp(head + 12, "IHDR", 4) == 0) {
        *width = bigEndian32(head + 16);
        *height = bigEndian32(head + 20);
    }
    fclose(file);
}

/* Writes the template with its size placeholders filled in; 0 on success. */
static int writeResult(const char* resultPath, unsigned long width, unsigned long height)
{
    long length = 0;
    const char* templatePath = getenv("HWOCR_STUB_TEMPLATE");
    char* loaded = templatePath != NULL && templatePath[0] != '\0' ? readFile(templatePath, &length) : NULL;
    /* A template that is named but unreadable gives -3; the default template is not used in its
       place. */
    if (templatePath != NULL && templatePath[0] != '\0' && loaded == NULL)
        return -3;
    const char* text = loaded != NULL ? loaded : defaultTemplate;
    if (loaded == NULL)
        length = (long)strlen(defaultTemplate);

    FILE* out = fopen(resultPath, "wb");
    if (out == NULL) {
        free(loaded);
        return -4;
    }
    int status = 0;
    /* Copying stops at the recorded length, not at a NUL, so the template's bytes pass through
       unchanged, encoding included. */
    const char* end = text + length;
    for (const char* p = text; p < end && status == 0;) {
        /* Placeholders are matched byte for byte. For example, "{{width}}x" with a width of 640
           writes "640x"; a partial "{{wid" is copied as plain text. */
        if (end - p >= 9 && memcmp(p, "{{width}}", 9) == 0) {
            status = fprintf(out, "%lu", width) < 0 ? -4 : 0;
            p += 9;
        } else if (end - p >= 10 && memcmp(p, "{{height}}", 10) == 0) {
            status = fprintf(out, "%lu", height) < 0 ? -4 : 0;
            p += 10;
        } else {
            status = fputc(*p, out) == EOF ? -4 : 0;
            ++p;
        }
    }
    /* Buffered writes can fail only when the file is closed, so a close error also returns -4. */
    if (fclose(out) != 0)
        status = -4;
    free(loaded);
    return status;
}

int HWOCR_SDKInitialize(void** handle)
{
    /* A handle variable that is already filled is refused with -1, so the same variable cannot be
       initialised twice without being reset to NULL. */
    if (handle == NULL || *handle != NULL)
        return -1;
    *handle = &handleMarker;
    return 0;
}

int HWOCR_RecognizeFile(const char* imagePath, const char* resultPath, int dpi, void* handle, int mode,
                        const char* tempDir)
{
    (void)dpi;
    (void)mode;
    (void)tempDir;
    if (handle != &handleMarker || imagePath == NULL || resultPath == NULL)
        return -1;
    /* The delay comes before the failure check, so a forced failure also waits first. */
    stubDelay();
    if (failing())
        return -2;
    unsigned long width = 0;
    unsigned long height = 0;
    /* An image that is unreadable or not a PNG is still recognised, with the size 0 x 0. */
    pngSize(imagePath, &width, &height);
    return writeResult(resultPath, width, height);
}

int HWOCR_RecognizeImage(const unsigned char* data, int length, int width, int height, int colorType,
                         const char* resultPath, int reserved1, void* handle, int reserved2, const char* tempDir)
{
    (void)colorType;
    (void)reserved1;
    (void)reserved2;
    (void)tempDir;
    /* The pixel data is not decoded; the size given by the caller goes into the result as it is,
       and a size of 0 is accepted. */
    if (handle != &handleMarker || data == NULL || length <= 0 || resultPath == NULL || width < 0 || height < 0)
        return -1;
    if (failing())
        return -2;
    return writeResult(resultPath, (unsigned long)width, (unsigned long)height);
}

int HWOCR_SDKExit(void* handle)
{
    /* The handle is only compared, so it remains usable after this call. */
    return handle == &handleMarker ? 0 : -1;
}
