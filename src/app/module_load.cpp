/*
 * Loads one shared module under a once_flag and records either its entry point or a message saying
 * why it failed. Because a failed LoadOnce still returns normally, the once_flag is spent and the
 * load is never retried; Entry then turns the recorded message into a QuillError on every call.
 */
#include "app/module_load.h"

#include <dlfcn.h>

#include <exception>

#include "support/errors.h"

namespace quill {

ModuleLoad::ModuleLoad(std::string path, std::string entryName,
                       std::function<void(void* entry)> prepare)
    : path_(std::move(path)), entryName_(std::move(entryName)), prepare_(std::move(prepare)) {}

void ModuleLoad::Load() {
    std::call_once(once_, [this] { LoadOnce(); });
}

void* ModuleLoad::Entry() {
    Load();
    if (entry_ == nullptr) {
        throw QuillError(error_);
    }
    return entry_;
}

void ModuleLoad::LoadOnce() {
    // An empty path is what CommandModulePath returns when the executable's own path could not be
    // read.
    if (path_.empty()) {
        error_ = "Cannot load the module with " + entryName_ + ": the program's folder is unknown";
        return;
    }
    // RTLD_NOW: every symbol is bound during the load, not on first use.
    void* handle = ::dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        error_ = std::string("Cannot load ") + ::dlerror();  // which names the file
        return;
    }
    void* entry = ::dlsym(handle, entryName_.c_str());
    if (entry == nullptr) {
        error_ = "Cannot load " + path_ + ": it has no " + entryName_;
        return;
    }
    // entry_ is set only after prepare succeeds, so a throwing prepare leaves Entry reporting the
    // error instead of handing out an unprepared module.
    try {
        if (prepare_) {
            prepare_(entry);
        }
        entry_ = entry;
    } catch (const std::exception& e) {
        error_ = "Cannot load " + path_ + ": " + e.what();
    }
}

}  // namespace quill
