#pragma once
#include <dlfcn.h>

// Libraries opened by name when first needed, so that a run that never
// needs them never loads them.
namespace platform {

// A library opened for the rest of the run (never closed: some register
// types that cannot be unloaded). Null where it is not installed.
inline void* OpenLibrary(const char* soname) { return dlopen(soname, RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE); }

// fn = the symbol `name` of the library, typed as its declaration; false
// where the library lacks it.
template <typename Fn>
bool Resolve(void* library, const char* name, Fn*& fn) {
    fn = reinterpret_cast<Fn*>(dlsym(library, name));
    return fn != nullptr;
}

}  // namespace platform

// Resolves the declaration NAME into the pointer NAME_.
#define ZELUMO_RESOLVE(library, fn) ::platform::Resolve(library, #fn, fn##_)
