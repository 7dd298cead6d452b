/*
 * Imports each named uploader file into the store independently, printing the resulting service
 * names on standard output and one message per file on standard error.
 */
#include "app/uploader_import.h"

#include "support/terminal_text.h"

namespace quill {

int RunImportUploaders(const std::vector<std::string>& files, UploaderStore& store,
                       std::ostream& out, std::ostream& err) {
    int status = 0;
    for (const std::string& file : files) {
        try {
            // A file that fails to read or store is reported and skipped; the remaining files are
            // still imported, and the status becomes 1.
            const UploaderStore::ImportPlan plan = store.PlanImport(file);
            const UploaderStore::ImportResult stored =
                store.Store(plan, UploaderStore::OnClash::KeepBoth);
            const std::string name = PrintableText(stored.serviceName);
            // The raw name goes to `out`, one per line, even when nothing was written; only the
            // messages on `err` pass through PrintableText.
            out << stored.serviceName << '\n';
            if (!stored.written) {
                err << "Uploader \"" << name << "\" from " << PrintableText(file)
                    << " is imported already; nothing changed\n";
                continue;
            }
            err << "Imported uploader \"" << name << "\" from " << PrintableText(file) << '\n';
            // With KeepBoth a clash makes the store choose another name, so a difference from the
            // planned name means this import was renamed.
            if (stored.serviceName != plan.serviceName) {
                err << "The name \"" << PrintableText(plan.serviceName)
                    << "\" is taken by another uploader, which is kept: this one is \"" << name
                    << "\"\n";
            }
        } catch (const QuillError& e) {
            err << PrintableText(file) << ": " << PrintableText(e.what()) << '\n';
            status = 1;
        }
    }
    return status;
}

}  // namespace quill
