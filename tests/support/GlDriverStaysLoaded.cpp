// Linked into every test program that opens a GL context. Under the address sanitizer the leak
// check runs at exit, after the GL dispatch library has unloaded Mesa's driver: the driver's own
// allocations would then show stacks of no module, which no suppression can tell from ours. Opened
// here first and never unloaded, the driver keeps its name on those stacks, so tests/lsan.supp
// suppresses exactly the driver's libraries and a leak of ours still fails the test.
#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

namespace {

struct GlDriverStaysLoaded {
    GlDriverStaysLoaded() {
        const char* const libraries[] = {
            "libglapi.so.0",
            "libEGL_mesa.so.0",
            "libGLX_mesa.so.0",
            "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
            "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so",
            "/usr/lib/dri/swrast_dri.so",
        };
        // A library that is missing is not used either; the handles stay open on purpose.
        for (const char* library : libraries)
            dlopen(library, RTLD_LAZY | RTLD_NODELETE);
    }
};

const GlDriverStaysLoaded keepLoaded;

}  // namespace
#endif
