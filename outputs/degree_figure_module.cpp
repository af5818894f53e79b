#include "outputs/degree_figure_module.hpp"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace lumova {

DegreeFigureModule LoadDegreeFigureModule(const std::string& path) {
    DegreeFigureModule module;
    // Every symbol is resolved now, so that a module missing one fails here and not mid-draw.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        module.error = why != nullptr ? why : "cannot load " + path;
        return module;
    }
    void* entry = dlsym(handle, kDegreeFigureEntryName);
    if (entry == nullptr) {
        module.error = path + " has no " + kDegreeFigureEntryName;
        dlclose(handle);
        return module;
    }
    module.draw = reinterpret_cast<DegreeFigureEntry>(entry);
    return module;
}

std::string DegreeFigureModuleBesideProgram() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return kDegreeFigureModuleName;
    const std::filesystem::path beside = program.parent_path() / kDegreeFigureModuleName;
    if (std::filesystem::exists(beside, error)) return beside.string();
    // Installed, the module sits in the library folder's lumova/ (a module is no program to be
    // found on PATH). That folder is named relative to the program's, so that the installed
    // tree keeps working under any prefix and when staged below a DESTDIR or in a package.
    return (program.parent_path() / LUMOVA_FIGURE_MODULE_FROM_PROGRAM / kDegreeFigureModuleName)
        .lexically_normal()
        .string();
}

}  // namespace lumova
