/* libhwocrdetect: the OCR engine interface the local OCR back end loads at
 * run time, and our stand-in for it.
 *
 * The stand-in recognises nothing. It answers every recognition with the
 * JSON text of a template file named by the environment variable
 * HWOCR_STUB_TEMPLATE (its bytes as they are, GB18030 like the engine's own
 * results), in which "{{width}}" and "{{height}}" become the image's pixel
 * size; without a template it answers a result of that size with no
 * characters. The size is read from a PNG's header; other images have the
 * size 0 x 0. With HWOCR_STUB_FAIL set to a non-empty value every
 * recognition fails; HWOCR_STUB_DELAY_MS makes each file recognition take
 * that long.
 *
 * Result layout: {"nWidth", "nHeight", "Block": [{"line": [{"char":
 * [{"left", "top", "right", "bottom", "character"}]}]}]}.
 */
#ifndef TAVRO_HWOCR_H
#define TAVRO_HWOCR_H

#if defined(HWOCR_BUILDING_LIBRARY)
#define HWOCR_API __attribute__((visibility("default")))
#else
#define HWOCR_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Stores a handle in *handle (which must be NULL); 0 on success. */
HWOCR_API int HWOCR_SDKInitialize(void** handle);
/* Recognises the image file and writes the result to resultPath; 0 on
 * success. dpi and mode are the engine's (the program passes 200 and 0);
 * tempDir is a folder the engine may use. Paths in the local 8-bit
 * encoding. */
HWOCR_API int HWOCR_RecognizeFile(const char* imagePath, const char* resultPath, int dpi, void* handle, int mode,
                                  const char* tempDir);
/* Recognises the encoded image of `length` bytes with the given pixel size
 * and colour type (0 one bit a pixel, 1 grey, 2 colour) and writes the
 * result to resultPath; 0 on success. */
HWOCR_API int HWOCR_RecognizeImage(const unsigned char* data, int length, int width, int height, int colorType,
                                   const char* resultPath, int reserved1, void* handle, int reserved2,
                                   const char* tempDir);
/* Releases the handle; 0 on success. */
HWOCR_API int HWOCR_SDKExit(void* handle);

#ifdef __cplusplus
}
#endif

#endif /* TAVRO_HWOCR_H */
