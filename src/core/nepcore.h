// Short-lived work memory for the two polynomial tests. Our stand-in for the
// family core library: a program may define its own nepMalloc/nepFree, and
// the dynamic linker binds libnepdi's calls to those.
#ifndef NEPCORE_H
#define NEPCORE_H
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif
#if defined(NEPCORE_BUILDING_LIBRARY)
#define NEPCORE_API __attribute__((visibility("default")))
#else
#define NEPCORE_API
#endif
/** A block of at least length bytes, aligned for any object; null on failure
 *  (also for length <= 0). */
NEPCORE_API void *nepMalloc(int32_t length);
/** Releases a block from nepMalloc; null is ignored. */
NEPCORE_API void nepFree(void *pointer);
#ifdef __cplusplus
}
#endif
#endif
