#pragma once

#include <functional>
#include <future>
#include <string>
#include <thread>

namespace quill {

// A shared module of this program, loaded (dlopen, then its entry point looked up) on a
// thread of its own from construction on, so that loading and relocating its libraries
// overlaps the program's own work. `prepare` runs on that thread once the entry point is
// found (to make a first object while nobody waits). The module is never unloaded.
class ModuleLoad {
public:
    ModuleLoad(std::string path, std::string entryName,
               std::function<void(void* entry)> prepare = nullptr);
    ~ModuleLoad();  // waits for the load to end
    ModuleLoad(const ModuleLoad&) = delete;
    ModuleLoad& operator=(const ModuleLoad&) = delete;

    // Waits for the load; the entry point's address. Throws QuillError saying why there is
    // none (a missing module, a missing entry point, a failing `prepare`). Any thread.
    void* Entry() const;

private:
    void Load();

    std::string path_;
    std::string entryName_;
    std::function<void(void*)> prepare_;
    void* entry_ = nullptr;
    std::string error_;
    std::promise<void> loaded_;
    std::shared_future<void> done_;
    std::thread thread_;
};

// The path of `file` in the folder of the running program (its installed folder, or the
// build tree): never looked up through a search path. Empty when the program's own path
// cannot be read.
std::string BesideThisProgram(const std::string& file);

}  // namespace quill
