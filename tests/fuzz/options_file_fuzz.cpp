// Loads arbitrary bytes as the options file, writes an arbitrary value into it and saves:
// the value must read back unchanged, and saving what was loaded again must give the same
// bytes. The first byte chooses how much of the input is the value.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "settings/ini_file_store.h"
#include "support/file_io.h"

namespace {

// A new folder, in memory where possible (the code under test flushes its saves to disk),
// removed when the fuzzer exits.
std::string FreshFolder() {
    static std::string made;
    for (const char* base : {"/dev/shm", "/tmp"}) {
        std::string name = std::string(base) + "/quill-options-fuzz-XXXXXX";
        if (::mkdtemp(name.data()) != nullptr) {
            made = name;
            std::atexit([] {
                std::error_code ignored;
                std::filesystem::remove_all(made, ignored);
            });
            return name;
        }
    }
    std::abort();
}

const std::string& Folder() {
    static const std::string folder = FreshFolder();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    const char* chars = reinterpret_cast<const char*>(data);
    const size_t valueLength = std::min<size_t>(data[0] % 64, size - 1);
    const std::string value(chars + 1, valueLength);
    const std::string path = Folder() + "/QuilletUploader.ini";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(chars + 1 + valueLength, static_cast<std::streamsize>(size - 1 - valueLength));

    quill::IniFileStore store(path);
    if (!store.loadError().empty()) {
        return 0;
    }
    (void)store.Read("QuilletUploader", "ComboBox1_ItemIndex");
    store.Write("QuilletUploader", "FolderEdit_Text", value);
    store.Flush();
    const std::string saved = quill::ReadFileBytes(path);

    quill::IniFileStore again(path);
    if (!again.loadError().empty() || again.Read("QuilletUploader", "FolderEdit_Text") != value) {
        std::abort();
    }
    again.Flush();
    if (quill::ReadFileBytes(path) != saved) {
        std::abort();
    }
    return 0;
}
