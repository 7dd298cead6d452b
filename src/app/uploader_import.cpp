#include "app/uploader_import.h"

#include "support/terminal_text.h"

namespace quill {

int RunImportUploaders(const std::vector<std::string>& files, UploaderStore& store,
                       std::ostream& out, std::ostream& err) {
    int status = 0;
    for (const std::string& file : files) {
        try {
            const std::string name = store.Import(file);
            out << name << '\n';
            err << "Imported uploader \"" << PrintableText(name) << "\" from "
                << PrintableText(file) << '\n';
        } catch (const QuillError& e) {
            err << PrintableText(file) << ": " << PrintableText(e.what()) << '\n';
            status = 1;
        }
    }
    return status;
}

}  // namespace quill
