/*
 * Opens a shared library, keeps its handle for the bundle's lifetime and looks up entry routines
 * by symbol name. The destructor closes the library, so routines obtained from entry may become
 * invalid afterwards.
 */
#include "aubundle.h"

#include <dlfcn.h>

std::unique_ptr<AUBundle> AUBundle::load(const std::string& path, std::string* error)
{
    // RTLD_NOW resolves every symbol at load, so unresolved ones fail here.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        if (error) {
            const char* why = dlerror();
            *error = "cannot load " + path + ": " + (why ? why : "unknown error");
        }
        return nullptr;
    }
    return std::unique_ptr<AUBundle>(new AUBundle(library, path));
}

AUBundle::~AUBundle()
{
    dlclose(library);
}

ComponentRoutine AUBundle::entry(const char* name) const
{
    // A null name, or a missing symbol, gives a null routine.
    return name ? reinterpret_cast<ComponentRoutine>(dlsym(library, name)) : nullptr;
}
