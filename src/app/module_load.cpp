#include "app/module_load.h"

#include <dlfcn.h>

#include <exception>
#include <filesystem>
#include <system_error>

#include "support/errors.h"

namespace quill {

ModuleLoad::ModuleLoad(std::string path, std::string entryName,
                       std::function<void(void* entry)> prepare)
    : path_(std::move(path)),
      entryName_(std::move(entryName)),
      prepare_(std::move(prepare)),
      done_(loaded_.get_future().share()),
      thread_([this] { Load(); }) {}

ModuleLoad::~ModuleLoad() {
    thread_.join();
}

void ModuleLoad::Load() {
    // RTLD_NOW: every symbol is bound here, on this thread, not on first use by the caller.
    void* handle = path_.empty() ? nullptr : ::dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = path_.empty() ? "the program's own folder is unknown" : ::dlerror();
        error_ = "Cannot load " + (path_.empty() ? entryName_ : path_) + ": " + why;
    } else if (void* entry = ::dlsym(handle, entryName_.c_str()); entry == nullptr) {
        error_ = "Cannot load " + path_ + ": it has no " + entryName_;
    } else {
        try {
            if (prepare_) {
                prepare_(entry);
            }
            entry_ = entry;
        } catch (const std::exception& e) {
            error_ = "Cannot load " + path_ + ": " + e.what();
        }
    }
    loaded_.set_value();
}

void* ModuleLoad::Entry() const {
    done_.wait();
    if (entry_ == nullptr) {
        throw QuillError(error_);
    }
    return entry_;
}

std::string BesideThisProgram(const std::string& file) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : (self.parent_path() / file).string();
}

}  // namespace quill
