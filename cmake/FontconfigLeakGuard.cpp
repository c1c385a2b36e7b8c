// The AddressSanitizer builds' guard of fontconfig's blocks, linked into every executable of the ASan build and
// into the fuzz targets (cmake/SanitizerDefaults.cpp has the rest of the sanitizers' defaults).
#if defined(__SANITIZE_ADDRESS__)
#define NQ_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NQ_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(NQ_ADDRESS_SANITIZER)
#include <sanitizer/lsan_interface.h>

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>

#include <cstring>

namespace {

// fontconfig keeps a pattern's element array, and a character set's leaves, as offsets from the pattern or the set,
// not as pointers, so LeakSanitizer takes those of every pattern still alive at a check for leaks (and all their
// values with them). Three kinds of pattern stay alive for the process, none of them the project's: those of
// fontconfig's configuration, the matches Qt's font engines cache for the fallback fonts of a text, and the patterns
// of Qt's application fonts, which Qt adds to fontconfig's set of them. Their blocks are made here with
// LeakSanitizer told to ignore them, so that no suppression names fontconfig and a pattern the project never
// destroys is reported.

// fontconfig's configuration, loaded before main as the first caller would load it (Qt or the engine). fontconfig is
// loaded for it in a process that would load it later (the host tool, with the plug-in).
void* gFontconfig = nullptr;

__attribute__((constructor)) void loadFontconfigConfigurationUnchecked()
{
    gFontconfig = dlopen("libfontconfig.so.1", RTLD_NOW);
    const auto init = gFontconfig != nullptr ? reinterpret_cast<FcBool (*)()>(dlsym(gFontconfig, "FcInit")) : nullptr;
    if (init != nullptr) {
        __lsan_disable();
        init();
        __lsan_enable();
    }
}

// Whether code at address is Qt's (its libraries and plug-ins).
bool isQtCode(void* address)
{
    Dl_info info{};
    return dladdr(address, &info) != 0 && info.dli_fname != nullptr
        && (std::strstr(info.dli_fname, "/libQt5") != nullptr
            || std::strstr(info.dli_fname, "/qt5/plugins/") != nullptr);
}

using FontMatch = FcPattern* (*)(FcConfig*, FcPattern*, FcResult*);
// fontconfig/fcfreetype.h without FreeType's headers, which this file is built without: a face is a pointer.
using FontFace = struct FT_FaceRec_*;
using FontQuery = FcPattern* (*)(const FcChar8*, unsigned int, FcBlanks*, int*);
using FontFaceQuery = FcPattern* (*)(FontFace, const FcChar8*, unsigned int, FcBlanks*);
FontMatch gFontMatch = nullptr;
FontQuery gFontQuery = nullptr;
FontFaceQuery gFontFaceQuery = nullptr;

// fontconfig's own definition of name, not this executable's: looked up in the library itself, which a process that
// loads it only with a plug-in (the host tool) does not have in its global scope.
void* fontconfigFunction(const char* name)
{
    return dlsym(gFontconfig != nullptr ? gFontconfig : RTLD_NEXT, name);
}

__attribute__((constructor)) void resolveFontconfigFunctions()
{
    gFontMatch = reinterpret_cast<FontMatch>(fontconfigFunction("FcFontMatch"));
    gFontQuery = reinterpret_cast<FontQuery>(fontconfigFunction("FcFreeTypeQuery"));
    gFontFaceQuery = reinterpret_cast<FontFaceQuery>(fontconfigFunction("FcFreeTypeQueryFace"));
}

// Calls fontconfig's function, with LeakSanitizer ignoring the blocks it makes when Qt's code at caller calls it.
template <typename Function, typename... Args>
FcPattern* callFontconfig(Function& function, const char* name, void* caller, Args... args)
{
    if (function == nullptr) {
        function = reinterpret_cast<Function>(fontconfigFunction(name));
    }
    if (!isQtCode(caller)) {
        return function(args...);
    }
    __lsan_disable();
    FcPattern* pattern = function(args...);
    __lsan_enable();
    return pattern;
}

} // namespace

extern "C" {

// Every call of these functions of fontconfig's comes here (every executable of the ASan build exports them, and
// the executable's definitions come first): Qt's, whose patterns it keeps, are made with LeakSanitizer ignoring
// their blocks; the project's and every other caller's go to fontconfig as they are.
__attribute__((visibility("default"))) FcPattern* FcFontMatch(FcConfig* config, FcPattern* pattern, FcResult* result)
{
    return callFontconfig(gFontMatch, "FcFontMatch", __builtin_return_address(0), config, pattern, result);
}

__attribute__((visibility("default"))) FcPattern* FcFreeTypeQuery(
    const FcChar8* file, unsigned int id, FcBlanks* blanks, int* count)
{
    return callFontconfig(gFontQuery, "FcFreeTypeQuery", __builtin_return_address(0), file, id, blanks, count);
}

__attribute__((visibility("default"))) FcPattern* FcFreeTypeQueryFace(
    FontFace face, const FcChar8* file, unsigned int id, FcBlanks* blanks)
{
    return callFontconfig(gFontFaceQuery, "FcFreeTypeQueryFace", __builtin_return_address(0), face, file, id, blanks);
}

} // extern "C"
#endif
