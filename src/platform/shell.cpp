/*
 * Filters addresses before the shell sees them: anything that is not a web address is silently
 * dropped.
 */
#include "platform/shell.h"

#include "support/web_address.h"

namespace quill {

void OpenWebAddress(Shell& shell, const std::string& url) {
    if (IsWebAddress(url)) {
        shell.OpenUrl(url);
    }
}

}  // namespace quill
