#pragma once

#include <functional>
#include <mutex>
#include <string>

namespace quill {

// A shared module of this program, loaded (dlopen, then its one entry point looked up) once,
// by the first caller of Load or Entry, on that caller's thread. `prepare` runs right after
// the entry point is found (to make a first object as part of the load). The module is
// never unloaded.
class ModuleLoad {
public:
    ModuleLoad(std::string path, std::string entryName,
               std::function<void(void* entry)> prepare = nullptr);
    ModuleLoad(const ModuleLoad&) = delete;
    ModuleLoad& operator=(const ModuleLoad&) = delete;

    // Loads the module unless that has been done; never throws. Any thread.
    void Load();
    // Loads the module unless that has been done; its entry point. Throws QuillError saying
    // why there is none (a missing module or entry point, a failing `prepare`). Any thread.
    void* Entry();

private:
    void LoadOnce();

    std::string path_;
    std::string entryName_;
    std::function<void(void*)> prepare_;
    std::once_flag once_;
    void* entry_ = nullptr;
    std::string error_;
};

}  // namespace quill
