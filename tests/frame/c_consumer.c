/* Built as strict C99 against the public header, linked to the shared
 * library: the header must stand on its own in C and every call here must
 * resolve to an exported name. */
#include <stdio.h>
#include <string.h>

#include "nepdi.h"

int main(void) {
    const NepLibraryVersion *v = nepdiGetLibVersion();
    if (v != nepdiGetLibVersion() || v->majorVersion != 6 || strcmp(v->libraryName, "nepdim7-6.1.dll") != 0) {
        fprintf(stderr, "bad version record\n");
        return 1;
    }
    int32_t size = 0;
    if (nepsGFGetSize_8u(8, &size) != nepOk || size != 552) return 1;
    uint8_t r = 0;
    if (nepsGFAdd_8u(1, 2, &r, NULL) != nepErrNullPtr) return 1;
    if (nepsGFSub_8u(1, 2, NULL, NULL) != nepErrNullPtr) return 1;
    puts("c consumer ok");
    return 0;
}
